/*
 * Supplies the usage text of velno-sim as one block, looked up through coreText so that it can
 * appear in the operator's language. Nothing is computed from a SimOptions object: the defaults
 * quoted in the text are typed in by hand and have to be kept in step with the initial values in
 * the struct, such as 3000 for downloadTimeoutMs.
 */
#include "sim/sim_options.h"

#include "protocol/translatable_text.h"

namespace velno::sim {

// QT_TRANSLATE_NOOP only marks the literal for extraction and yields it unchanged; the lookup
// happens in coreText at each call. The whole text is a single translation source, so changing
// even one space makes it a different source that an existing translation no longer matches. Being
// a raw string, it keeps its line breaks and column spacing exactly as typed, starts without a
// blank line, already ends with a newline, and would be cut short by a closing parenthesis
// directly followed by a double quote. Pages and bytes count from 0: --drop-byte 0 loses the first
// byte.
std::string SimOptions::helpText() {
    return coreText("velno-sim", QT_TRANSLATE_NOOP("velno-sim", R"(Usage: velno-sim [options]
The virtual VELNO module. It opens a pseudo-terminal and prints its path as the first line
(or uses --port PATH); a panel opens that path as its serial port.

  --port PATH              use this line instead of a new pseudo-terminal
  --headless               no screen window; serve one client after another until
                           stopped (SIGINT, SIGTERM, SIGHUP); what was sent before
                           the stop is still taken in
  --once                   end when the first client closes the line
  --screenshot FILE        on exit, write the display as a 320 x 240 PNG (set pixels black)
  --log FILE               write every command understood, one a line
  --help                   show this text

Line:
  --baud N                 the module's rate, and pace the line at N baud (0: the module
                           starts at 19200 and the line is unpaced, the default);
                           ESC "RS" n from the panel switches to option n's rate
  --line FRAMING           the module's data bits, parity and stop bits (default 8N1)
  --lenient-line           take and send every byte whatever rate the panel's side of
                           the line is set to; otherwise bytes between different rates
                           or framings arrive garbled or are lost, as on a cable

Timing:
  --reply-latency MS       delay before every answer
  --erase-time MS          time from "ErasE" to its ready byte
  --page-time MS           time from a page's "WritE" to its ready byte
  --download-timeout MS    give up a download that stays quiet this long (default 3000),
                           counted from the last byte received or sent; not while a
                           ready byte is held back (--late-ready-ms)

Faults (pages count from 0; the ready byte for page N is the one that releases it):
  --no-download-answer     never answer the download request
  --wrong-ack BYTE         answer the download request with BYTE instead of 'K'
  --silent-before-page N   send no ready byte for page N
  --late-ready-page N      delay the ready byte for page N ...
  --late-ready-ms MS       ... by MS milliseconds
  --vanish-at-page N       close the line instead of sending the ready byte for page N
  --garbage N              send N unasked random bytes after every answer
  --duplicate-ready-page N send the ready byte for page N twice, the copy 30 ms later
                           in a write of its own

Faults at a byte of the line (bytes count from 0 since the line was opened):
  --drop-byte N            lose byte N before the module sees it
  --stop-reading-after N   read N bytes, then stop reading the line; the far end's writes
                           back up until the module reads again
  --vanish-after N         close the line once N bytes have come in
  --keep-rate              record ESC "RS" n but stay at the rate the module runs at
)"));
}

} // namespace velno::sim
