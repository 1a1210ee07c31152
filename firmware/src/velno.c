/* VELNO serial graphic LCD module: a driver for microcontrollers. See velno.h.
 * Copyright (c) the VELNO panel developers. MIT licence: see LICENSE in this folder. */
#include "velno.h"

#define VELNO_ESC 27

/* The one way the library reads its own constants and the caller's _P arrays: where __AVR__
   is defined they live in program memory (VELNO_PROGMEM), which is not in the data address
   space; elsewhere flash is read as memory. */
static uint8_t flash_byte(const uint8_t* p) {
#if defined(__AVR__)
    return pgm_read_byte(p);
#else
    return *p;
#endif
}

/* Where the bytes handed to a call live: in RAM (or memory-mapped flash), or in program memory
   behind flash_byte. */
typedef enum { IN_RAM = 0, IN_FLASH = 1 } velno_memory;

static velno_status send(velno_dev* dev, const uint8_t* bytes, size_t n) {
    if (n == 0)
        return VELNO_OK;
    return dev->write(dev->ctx, bytes, n) == n ? VELNO_OK : VELNO_WRITE_FAILED;
}

/* Bytes from program memory, copied out in pieces of 16: the write callback always gets RAM. */
static velno_status send_flash(velno_dev* dev, const uint8_t* bytes, size_t n) {
    uint8_t piece[16];
    while (n > 0) {
        const size_t k = n < sizeof piece ? n : sizeof piece;
        size_t i;
        velno_status s;
        for (i = 0; i < k; ++i)
            piece[i] = flash_byte(bytes + i);
        s = send(dev, piece, k);
        if (s != VELNO_OK)
            return s;
        bytes += k;
        n -= k;
    }
    return VELNO_OK;
}

static velno_status send_from(velno_dev* dev, const uint8_t* bytes, size_t n, velno_memory memory) {
    return memory == IN_FLASH ? send_flash(dev, bytes, n) : send(dev, bytes, n);
}

/* The caller's data: refused when it is missing but has a length. */
static velno_status send_data(velno_dev* dev, const uint8_t* bytes, size_t n, velno_memory memory) {
    if (n > 0 && bytes == 0)
        return VELNO_OUT_OF_RANGE;
    return send_from(dev, bytes, n, memory);
}

/* 1 when `value` is within the valid range of the argument kind `kind`. */
static int in_range(uint8_t kind, int32_t value);

/* ESC, the two code letters of `layout` (in program memory), then one argument per further
   letter of `layout` in the encoding of its kind: b byte, f flag, w word (low byte first), s
   signed offset (two's complement, low byte first), c contrast level (mod 256, then div 256
   AND 3). Every argument is checked before anything is sent. */
static velno_status send_packet(velno_dev* dev, const uint8_t* layout, const int32_t* v) {
    uint8_t p[VELNO_MAX_PACKET];
    size_t n = 3, i;
    uint8_t kind;

    for (i = 2; (kind = flash_byte(layout + i)) != 0; ++i)
        if (!in_range(kind, v[i - 2]))
            return VELNO_OUT_OF_RANGE;
    p[0] = VELNO_ESC;
    p[1] = flash_byte(layout);
    p[2] = flash_byte(layout + 1);
    for (i = 2; (kind = flash_byte(layout + i)) != 0; ++i) {
        const int32_t arg = v[i - 2];
        const uint32_t u = (uint32_t)arg;
        p[n++] = (uint8_t)(u & 0xFFu);
        switch (kind) {
        case 'w':
            p[n++] = (uint8_t)((u >> 8) & 0xFFu);
            break;
        case 's':
            p[n++] = (uint8_t)(arg < 0 ? 0xFFu : 0u);
            break;
        case 'c':
            p[n++] = (uint8_t)((u >> 8) & 3u);
            break;
        default:
            break;
        }
    }
    return send(dev, p, n);
}

/* A packet, then the caller's file unchanged (BMP Direct Print). */
static velno_status send_packet_then(velno_dev* dev, const uint8_t* layout, const int32_t* v,
                                     const uint8_t* bytes, size_t n, velno_memory memory) {
    velno_status s;
    if (n > 0 && bytes == 0)
        return VELNO_OUT_OF_RANGE;
    s = send_packet(dev, layout, v);
    return s == VELNO_OK ? send_from(dev, bytes, n, memory) : s;
}

/* ESC and the two letters of `code` (in program memory), the text, a 0: three writes, as the
   panel makes them (the text in pieces when it comes from program memory). */
static velno_status send_string_command(velno_dev* dev, const uint8_t* code, const uint8_t* text,
                                        size_t n, velno_memory memory) {
    const uint8_t terminator = 0;
    uint8_t head[3];
    velno_status s;

    if (n > 0 && text == 0)
        return VELNO_OUT_OF_RANGE;
    head[0] = VELNO_ESC;
    head[1] = flash_byte(code);
    head[2] = flash_byte(code + 1);
    s = send(dev, head, 3);
    if (s == VELNO_OK)
        s = send_from(dev, text, n, memory);
    if (s == VELNO_OK)
        s = send(dev, &terminator, 1);
    return s;
}

#include "velno_commands.inc"

/* Drops every byte waiting in the input. Bounded, so that a line that never stops talking
   cannot hold the caller for ever. */
static void discard_input(velno_dev* dev) {
    uint8_t sink[16];
    unsigned reads;
    for (reads = 0; reads < 1024u; ++reads)
        if (dev->read(dev->ctx, sink, sizeof sink, 0) == 0)
            return;
}

/* Drops input until none has come for VELNO_QUIET_MS. At most VELNO_DRAIN_READS reads, so that
   a talking line holds the caller for VELNO_DRAIN_READS * VELNO_QUIET_MS at the most. */
#define VELNO_DRAIN_READS 16u
static void drain_until_quiet(velno_dev* dev) {
    uint8_t sink[16];
    unsigned reads;
    for (reads = 0; reads < VELNO_DRAIN_READS; ++reads)
        if (dev->read(dev->ctx, sink, sizeof sink, VELNO_QUIET_MS) == 0)
            return;
}

static void no_delay(void* ctx, uint32_t ms) {
    (void)ctx;
    (void)ms;
}

static void no_baud(void* ctx, uint32_t rate) {
    (void)ctx;
    (void)rate;
}

static int no_stop(void* ctx, uint16_t page, uint16_t pages) {
    (void)ctx;
    (void)page;
    (void)pages;
    return 0;
}

void velno_init(velno_dev* dev, void* ctx, size_t (*write)(void*, const uint8_t*, size_t),
                size_t (*read)(void*, uint8_t*, size_t, uint32_t)) {
    dev->ctx = ctx;
    dev->write = write;
    dev->read = read;
    dev->delay_ms = no_delay;
    dev->set_baud = no_baud;
    dev->progress = no_stop;
}

/* One wait for one byte; the read that brings it takes every byte waiting with it, so those
   never count as the answer to a later wait. */
static int await_byte(velno_dev* dev, uint8_t* byte, uint32_t timeout_ms) {
    if (dev->read(dev->ctx, byte, 1, timeout_ms) != 1)
        return 0;
    discard_input(dev);
    return 1;
}

void velno_wait(velno_dev* dev, uint32_t ms) {
    dev->delay_ms(dev->ctx, ms);
}

velno_status velno_write_bytes(velno_dev* dev, const uint8_t* bytes, size_t n) {
    return send_data(dev, bytes, n, IN_RAM);
}

velno_status velno_write_bytes_P(velno_dev* dev, const uint8_t* bytes, size_t n) {
    return send_data(dev, bytes, n, IN_FLASH);
}

velno_status velno_get_id(velno_dev* dev, uint8_t answer[VELNO_ID_REPLY_LENGTH]) {
    uint8_t got[VELNO_ID_REPLY_LENGTH];
    size_t i;
    velno_status s;
    drain_until_quiet(dev);
    s = velno_id_query(dev);
    if (s != VELNO_OK)
        return s;
    if (dev->read(dev->ctx, got, VELNO_ID_REPLY_LENGTH, VELNO_REPLY_WAIT_MS) !=
        VELNO_ID_REPLY_LENGTH)
        return VELNO_NO_ANSWER;
    discard_input(dev);
    if (answer != 0)
        for (i = 0; i < VELNO_ID_REPLY_LENGTH; ++i)
            answer[i] = got[i];
    return VELNO_OK;
}

velno_status velno_read_buffer_free(velno_dev* dev, uint16_t* free_bytes) {
    uint8_t got[VELNO_FREE_BUFFER_REPLY_LENGTH];
    velno_status s;
    drain_until_quiet(dev);
    s = velno_buffer_free_query(dev);
    if (s != VELNO_OK)
        return s;
    if (dev->read(dev->ctx, got, VELNO_FREE_BUFFER_REPLY_LENGTH, VELNO_REPLY_WAIT_MS) !=
        VELNO_FREE_BUFFER_REPLY_LENGTH)
        return VELNO_NO_ANSWER;
    discard_input(dev);
    if (free_bytes != 0)
        *free_bytes = (uint16_t)((uint16_t)got[0] | (uint16_t)((uint16_t)got[1] << 8));
    return VELNO_OK;
}

uint32_t velno_baud_rate_of(int32_t option) {
    const uint8_t* rate;
    if (option < 0 || option >= VELNO_BAUD_OPTIONS)
        return 0;
    rate = velno_baud_rates[option];
    return (uint32_t)flash_byte(rate) | (uint32_t)flash_byte(rate + 1) << 8 |
           (uint32_t)flash_byte(rate + 2) << 16 | (uint32_t)flash_byte(rate + 3) << 24;
}

velno_status velno_change_baud(velno_dev* dev, int32_t option) {
    const uint32_t rate = velno_baud_rate_of(option);
    velno_status s;
    if (rate == 0)
        return VELNO_OUT_OF_RANGE;
    s = velno_baud_rate(dev, option);
    if (s != VELNO_OK)
        return s;
    velno_wait(dev, VELNO_BAUD_SETTLE_MS);
    dev->set_baud(dev->ctx, rate);
    return VELNO_OK;
}

/* Zeros, `n` of them, in pieces. */
static velno_status send_zeros(velno_dev* dev, size_t n) {
    uint8_t zeros[16];
    size_t i;
    for (i = 0; i < sizeof zeros; ++i)
        zeros[i] = 0;
    while (n > 0) {
        const size_t k = n < sizeof zeros ? n : sizeof zeros;
        const velno_status s = send(dev, zeros, k);
        if (s != VELNO_OK)
            return s;
        n -= k;
    }
    return VELNO_OK;
}

static velno_status download(velno_dev* dev, const uint8_t* rom, size_t n, velno_memory memory) {
    uint32_t total, k, timeout;
    uint16_t pages;
    uint8_t count[2];
    uint8_t reply;
    size_t i;
    velno_status s;

    /* The size first, in size_t: on a 64-bit host a file of 2^32 + 8 bytes must not pass as 8,
       and nothing past the array may be read to find its end marker. Where size_t cannot hold
       more than the largest total (16 bits), no size is too large. */
    if (rom == 0 || n <= 4)
        return VELNO_OUT_OF_RANGE;
#if SIZE_MAX > VELNO_MAX_ROM_TOTAL
    if (n - 4 > VELNO_MAX_ROM_TOTAL)
        return VELNO_OUT_OF_RANGE;
#endif
    for (i = n - 4; i < n; ++i)
        if ((memory == IN_FLASH ? flash_byte(rom + i) : rom[i]) != 0xFFu)
            return VELNO_OUT_OF_RANGE;
    total = (uint32_t)(n - 4);
    pages = (uint16_t)(total / VELNO_PAGE_SIZE + 1u);

    drain_until_quiet(dev);
    s = velno_download_request(dev);
    if (s != VELNO_OK)
        return s;
    if (!await_byte(dev, &reply, VELNO_REPLY_WAIT_MS))
        return VELNO_NO_ANSWER;
    if (reply != VELNO_DOWNLOAD_ACK)
        return VELNO_WRONG_ANSWER;
    /* Whatever came since the acknowledgement is not the ready byte of page 0. */
    discard_input(dev);
    count[0] = (uint8_t)(pages & 0xFFu);
    count[1] = (uint8_t)(pages >> 8);
    s = send(dev, count, 2);
    if (s == VELNO_OK)
        s = send_flash(dev, velno_erase_word, sizeof velno_erase_word);
    if (s != VELNO_OK)
        return s;

    timeout = VELNO_ERASE_WAIT_MS;
    for (k = 0; k < pages; ++k) {
        const size_t from = (size_t)k * VELNO_PAGE_SIZE;
        size_t in_file = 0;
        if (dev->progress(dev->ctx, (uint16_t)k, pages) != 0)
            return VELNO_STOPPED;
        if (!await_byte(dev, &reply, timeout))
            return VELNO_NO_ANSWER;
        timeout = VELNO_REPLY_WAIT_MS;
        if (from < n)
            in_file = n - from < VELNO_PAGE_SIZE ? n - from : VELNO_PAGE_SIZE;
        s = send_from(dev, rom + from, in_file, memory);
        /* Past the end of the file the page holds zeros. */
        if (s == VELNO_OK)
            s = send_zeros(dev, VELNO_PAGE_SIZE - in_file);
        if (s == VELNO_OK)
            s = send_flash(dev, velno_write_word, sizeof velno_write_word);
        if (s != VELNO_OK)
            return s;
    }
    /* The module's last answer is not required. */
    if (dev->progress(dev->ctx, pages, pages) == 0)
        (void)await_byte(dev, &reply, VELNO_REPLY_WAIT_MS);
    return VELNO_OK;
}

velno_status velno_download(velno_dev* dev, const uint8_t* rom, size_t n) {
    return download(dev, rom, n, IN_RAM);
}

velno_status velno_download_P(velno_dev* dev, const uint8_t* rom, size_t n) {
    return download(dev, rom, n, IN_FLASH);
}
