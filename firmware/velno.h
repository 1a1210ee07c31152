/* VELNO serial graphic LCD module: a driver for microcontrollers.
 *
 * C99, also compiles as C++. No malloc, no stdio, no floating point, no global state: everything
 * the library needs is in the device handle, and the hardware is behind the caller's callbacks.
 *
 *     static size_t uart_write(void *ctx, const uint8_t *bytes, size_t n);
 *     static size_t uart_read(void *ctx, uint8_t *buf, size_t n, uint32_t timeout_ms);
 *     velno_dev lcd = {0, uart_write, uart_read, 0, 0};
 *     velno_line(&lcd, 30, 10, 300, 200);
 *
 * Copyright (c) the VELNO panel developers. MIT licence: see LICENSE in this folder. */
#ifndef VELNO_H
#define VELNO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum velno_status {
    VELNO_OK = 0,
    VELNO_OUT_OF_RANGE, /* an argument outside its valid range: nothing was sent */
    VELNO_NO_ANSWER,    /* the module did not answer within the bound */
    VELNO_WRONG_ANSWER, /* the module answered, but not what the exchange needs */
    VELNO_WRITE_FAILED  /* the write callback took fewer bytes than it was given */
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
    /* Optional: a pause, for scripts' waits and the baud change. */
    void (*delay_ms)(void* ctx, uint32_t ms);
    /* Optional: switches this side of the line to a new rate (bits per second). */
    void (*set_baud)(void* ctx, uint32_t rate);
} velno_dev;

#include "velno_commands.h"

/* GetID: ESC "ID", then the answer of VELNO_ID_REPLY_LENGTH bytes within VELNO_REPLY_WAIT_MS.
   Input waiting before the query counts towards the answer, as on the panel. answer[1] is the
   module's character. VELNO_NO_ANSWER when fewer bytes came; `answer` may be 0. */
velno_status velno_get_id(velno_dev* dev, uint8_t answer[VELNO_ID_REPLY_LENGTH]);

/* Read Buffer Free: drops waiting input, ESC "RF", then two bytes within VELNO_REPLY_WAIT_MS,
   low byte first. VELNO_NO_ANSWER when fewer came; `free_bytes` is then unchanged. */
velno_status velno_read_buffer_free(velno_dev* dev, uint16_t* free_bytes);

/* The baud change: ESC "RS" option at the current rate, a pause of VELNO_BAUD_SETTLE_MS while
   the packet leaves the line (delay_ms), then set_baud with the option's rate. Options the
   panel does not offer are VELNO_OUT_OF_RANGE. */
velno_status velno_change_baud(velno_dev* dev, int32_t option);

/* The rate of a baud option in bits per second; 0 for an option that is not offered. */
uint32_t velno_baud_rate_of(int32_t option);

/* A pause of `ms` through delay_ms; nothing when the handle has none. */
void velno_wait(velno_dev* dev, uint32_t ms);

/* Raw bytes, unchanged. */
velno_status velno_write_bytes(velno_dev* dev, const uint8_t* bytes, size_t n);

/* The flash download (velno_download, declared with the commands) of an image ROM held in
   memory: `rom` and `n` are the whole image ROM file, its records and the end marker FF FF FF FF.
   The exchange: drop waiting input; ESC "EVapzeatd"; an answer whose first byte must be 'K'
   within VELNO_REPLY_WAIT_MS (else VELNO_NO_ANSWER, or VELNO_WRONG_ANSWER for another byte);
   drop waiting input; the page count (total / 256 + 1, low byte first); "ErasE"; then for every
   page one ready byte (within VELNO_ERASE_WAIT_MS for the first, VELNO_REPLY_WAIT_MS after),
   the 256 page bytes (zeros past the end of the file) and "WritE"; then one last answer that is
   not required. A missing ready byte is VELNO_NO_ANSWER. Every wait is met by one read: bytes
   that come with a ready byte are dropped and never count as the next one.
   A file without the end marker, an empty one (total 0) or one above VELNO_MAX_ROM_TOTAL is
   VELNO_OUT_OF_RANGE, and nothing is sent. */

#ifdef __cplusplus
}
#endif

#endif
