/* A small AVR program over the firmware library, linked only to see what the library costs on
 * an ATmega328P: commands, text, GetID and a download, through callbacks that do nothing. Its
 * text and image ROM stay in program memory, as exported arrays do. */
#include "velno.h"

static size_t probe_write(void* ctx, const uint8_t* bytes, size_t n) {
    (void)ctx;
    (void)bytes;
    return n;
}

static size_t probe_read(void* ctx, uint8_t* buf, size_t n, uint32_t timeout_ms) {
    (void)ctx;
    (void)buf;
    (void)n;
    (void)timeout_ms;
    return 0;
}

static const uint8_t rom[8] VELNO_PROGMEM = {1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF};
static const uint8_t text[5] VELNO_PROGMEM = {'V', 'E', 'L', 'N', 'O'};

int main(void) {
    velno_dev lcd;
    uint8_t id[VELNO_ID_REPLY_LENGTH];
    velno_init(&lcd, 0, probe_write, probe_read);
    (void)velno_clear_screen(&lcd, 0);
    (void)velno_line(&lcd, 30, 10, 300, 200);
    (void)velno_gprint_P(&lcd, text, sizeof text);
    (void)velno_get_id(&lcd, id);
    return velno_download_P(&lcd, rom, sizeof rom) == VELNO_OK ? 0 : 1;
}
