/* VELNO serial graphic LCD module: a driver for microcontrollers.
 *
 * C99, also compiles as C++. No malloc, no stdio, no floating point, no global state: everything
 * the library needs is in the device handle, and the hardware is behind the caller's callbacks.
 *
 *     static size_t uart_write(void *ctx, const uint8_t *bytes, size_t n);
 *     static size_t uart_read(void *ctx, uint8_t *buf, size_t n, uint32_t timeout_ms);
 *     velno_dev lcd;
 *     velno_init(&lcd, 0, uart_write, uart_read);
 *     velno_line(&lcd, 30, 10, 300, 200);
 *
 * Copyright (c) the VELNO panel developers. MIT licence: see LICENSE in this folder. */
#ifndef VELNO_H
#define VELNO_H

#include <stddef.h>
#include <stdint.h>

/* Constants in program memory. Where __AVR__ is defined, flash is not in the data address
   space: a constant array stays in flash only when it is marked VELNO_PROGMEM, and it is then
   read through pgm_read_byte. The library keeps its own tables there, and every call that
   takes the caller's bytes has a twin with the suffix _P for an array marked so (as those
   written by velno export-c and velno-rom export-c are):
       static const uint8_t hello[] VELNO_PROGMEM = {'V', 'E', 'L', 'N', 'O'};
       velno_gprint_P(&lcd, hello, sizeof hello);
   Elsewhere the mark is empty and a _P call reads the array as memory, so code that uses them
   runs on every target. */
#if defined(__AVR__)
#include <avr/pgmspace.h>
#define VELNO_PROGMEM PROGMEM
#else
#define VELNO_PROGMEM
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum velno_status {
    VELNO_OK = 0,
    VELNO_OUT_OF_RANGE, /* an argument outside its valid range: nothing was sent */
    VELNO_NO_ANSWER,    /* the module did not answer within the bound */
    VELNO_WRONG_ANSWER, /* the module answered, but not what the exchange needs */
    VELNO_WRITE_FAILED, /* the write callback took fewer bytes than it was given */
    VELNO_STOPPED       /* the progress callback asked to stop: the exchange ended there */
} velno_status;

typedef struct velno_dev {
    /* Handed back to every callback. */
    void* ctx;
    /* Puts n bytes on the line; returns how many it took (n when all went). */
    size_t (*write)(void* ctx, const uint8_t* bytes, size_t n);
    /* Waits until n bytes have arrived or timeout_ms milliseconds have passed, whichever comes
       first; stores what arrived in buf and returns how many. With timeout_ms 0 it returns at
       once with what is waiting. */
    size_t (*read)(void* ctx, uint8_t* buf, size_t n, uint32_t timeout_ms);
    /* The hooks below are optional: velno_init sets each to one that does nothing, and the
       caller replaces those it has. None may be 0 once the handle is in use. */
    /* A pause, for scripts' waits and the baud change. */
    void (*delay_ms)(void* ctx, uint32_t ms);
    /* Switches this side of the line to a new rate (bits per second). */
    void (*set_baud)(void* ctx, uint32_t rate);
    /* Called by velno_download between pages (see there), so that the firmware can feed a
       watchdog, show progress or give up: `page` pages of `pages` have been sent. Non-zero
       stops the download. */
    int (*progress)(void* ctx, uint16_t page, uint16_t pages);
} velno_dev;

/* Sets up a handle before its first use: ctx, write and read as given, the optional hooks to
   ones that do nothing (no pause, no rate change, never stop). Set the hooks you have after it. */
void velno_init(velno_dev* dev, void* ctx, size_t (*write)(void*, const uint8_t*, size_t),
                size_t (*read)(void*, uint8_t*, size_t, uint32_t));

#include "velno_commands.h"

/* GetID: drops input until the line is quiet (VELNO_QUIET_MS), ESC "ID", then the answer of
   VELNO_ID_REPLY_LENGTH bytes within VELNO_REPLY_WAIT_MS. answer[1] is the module's character.
   VELNO_NO_ANSWER when fewer bytes came; `answer` may be 0.
   Here the library differs from the panel, which counts input waiting before the query towards
   the answer: the panel shows the bytes and the operator judges them, while firmware acts on
   the status. Without the drop, the two bytes of a Read Buffer Free answer that came late
   would be returned, with one byte of the identification, as VELNO_OK. */
velno_status velno_get_id(velno_dev* dev, uint8_t answer[VELNO_ID_REPLY_LENGTH]);

/* Read Buffer Free: drops input until the line is quiet (VELNO_QUIET_MS), ESC "RF", then two bytes
   within VELNO_REPLY_WAIT_MS, low byte first. VELNO_NO_ANSWER when fewer came; `free_bytes` is then
   unchanged. */
velno_status velno_read_buffer_free(velno_dev* dev, uint16_t* free_bytes);

/* The baud change: ESC "RS" option at the current rate, a pause of VELNO_BAUD_SETTLE_MS while
   the packet leaves the line (delay_ms), then set_baud with the option's rate. Options the
   panel does not offer are VELNO_OUT_OF_RANGE. */
velno_status velno_change_baud(velno_dev* dev, int32_t option);

/* The rate of a baud option in bits per second; 0 for an option that is not offered. */
uint32_t velno_baud_rate_of(int32_t option);

/* A pause of `ms` through delay_ms. */
void velno_wait(velno_dev* dev, uint32_t ms);

/* Raw bytes, unchanged; the _P twin reads them from program memory (VELNO_PROGMEM). */
velno_status velno_write_bytes(velno_dev* dev, const uint8_t* bytes, size_t n);
velno_status velno_write_bytes_P(velno_dev* dev, const uint8_t* bytes, size_t n);

/* The flash download (velno_download, declared with the commands; velno_download_P for an
   array in program memory) of an image ROM held in memory: `rom` and `n` are the whole image ROM
   file, its records and the end marker FF FF FF FF. The exchange: drop input until the line is
   quiet (VELNO_QUIET_MS), so that a late answer to an earlier query is not taken for the
   acknowledgement; ESC "EVapzeatd"; an answer whose first byte must be 'K' within
   VELNO_REPLY_WAIT_MS (else VELNO_NO_ANSWER, or VELNO_WRONG_ANSWER for another byte); drop waiting
   input; the page count (total / 256 + 1, low byte first); "ErasE"; then for every page one ready
   byte (within VELNO_ERASE_WAIT_MS for the first, VELNO_REPLY_WAIT_MS after), the 256 page bytes
   (zeros past the end of the file) and "WritE"; then one last answer that is not required. A
   missing ready byte is VELNO_NO_ANSWER. Every wait is met by one read: bytes that come with a
   ready byte are dropped and never count as the next one. Before each page's wait the handle's
   progress hook is called with the pages sent so far (0 .. pages - 1); a non-zero return ends the
   download there with VELNO_STOPPED, and the module's flash then holds those pages only. After the
   last page it is called once more with (pages, pages); a non-zero return then skips the wait for
   the last answer, and the status is VELNO_OK, for every page was sent. A file without the end
   marker, an empty one (total 0) or one above VELNO_MAX_ROM_TOTAL is VELNO_OUT_OF_RANGE, and
   nothing is sent; the size is checked before anything is read. */

#ifdef __cplusplus
}
#endif

#endif
