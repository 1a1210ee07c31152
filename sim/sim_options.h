#pragma once

#include "protocol/line_settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velno::sim {

// How the virtual module behaves on its line: timing that makes a pseudo-terminal feel like a
// serial cable, faults that test the panel's handling of a module that misbehaves, and the
// options of the stand-alone velno-sim. Times are milliseconds; a page number counts from 0.
struct SimOptions {
    // --- timing ---
    int baud = 0;                 // --baud N: the module's rate, and the line paced at N baud (10
                                  // bits a byte); 0: 19200 and unpaced. An ESC "RS" n from the
                                  // panel switches the module, and the pacing, to option n's rate.
    LineSettings line;            // --line 7E1: the module's data bits, parity and stop bits
    bool lenientLine = false;     // --lenient-line: bytes cross whatever rates the two ends set
    double drawTime = 0;          // --draw-time realistic|SCALE: the model takes time to draw
                                  // (DrawTime's figures times SCALE; realistic is 1) and its
                                  // receive buffer fills meanwhile; 0: it draws at once
    int replyLatencyMs = 0;       // --reply-latency MS: before every answer
    int eraseTimeMs = 0;          // --erase-time MS: "ErasE" to its ready byte
    int pageTimeMs = 0;           // --page-time MS: a page's "WritE" to its ready byte
    int downloadTimeoutMs = 3000; // --download-timeout MS: a download that stays quiet this
                                  // long is given up and the module takes commands again

    // --- faults ---
    bool noDownloadAnswer = false;        // --no-download-answer
    std::optional<std::uint8_t> wrongAck; // --wrong-ack BYTE (decimal or 0x..)
    int silentBeforePage = -1;            // --silent-before-page N: no ready byte releases page N
    int lateReadyPage = -1;               // --late-ready-page N: the ready byte for page N ...
    int lateReadyMs = 0;                  // --late-ready-ms MS: ... comes this much later
    int vanishAtPage = -1;                // --vanish-at-page N: the line is gone instead of the
                                          // ready byte for page N
    int garbageBytes = 0;                 // --garbage N: N unasked bytes after every answer
    int duplicateReadyPage = -1;          // --duplicate-ready-page N: the ready byte for page N
                                          // comes twice, the copy a moment later on its own
    // Faults that strike at a byte of the line, counted from 0 since the line was opened.
    int dropByte = -1;         // --drop-byte N: byte N is lost before the module sees it
    int stopReadingAfter = -1; // --stop-reading-after N: the module reads N bytes and then
                               // no more; what the far end writes backs up in the line
    int vanishAfter = -1;      // --vanish-after N: the line is gone once N bytes came in
    bool keepRate = false;     // --keep-rate: ESC "RS" n is recorded, the rate stays (a module
                               // whose firmware does not change it)

    // --- velno-sim ---
    std::string port;       // --port PATH: use this line instead of a new pseudo-terminal
    bool headless = false;  // --headless: no screen window; serves one client after another
    bool once = false;      // --once: ends when the first client has closed the line
    std::string screenshot; // --screenshot FILE: a PNG of the display when velno-sim ends
    std::string logFile;    // --log FILE: every command understood, one a line
    bool help = false;      // --help
    bool version = false;   // --version, -V
};

} // namespace velno::sim
