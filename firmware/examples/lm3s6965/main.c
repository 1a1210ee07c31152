/* Runs the exported script on the module, then flashes the exported image ROM and prints its
 * first image, all through the VELNO firmware library. */
#include "board.h"
#include "velno.h"

/* Written by velno export-c and velno-rom export-c; their names come from the build. */
velno_status VELNO_SCRIPT(velno_dev* dev);
#define ROM_SIZE_NAME(name) name##_size
#define ROM_SIZE(name) ROM_SIZE_NAME(name)
extern const uint8_t VELNO_ROM[];
extern const size_t ROM_SIZE(VELNO_ROM);

int main(void) {
    velno_dev lcd;
    uint8_t id[VELNO_ID_REPLY_LENGTH], again[VELNO_ID_REPLY_LENGTH];
    velno_status s;
    size_t i;

    velno_init(&lcd, 0, board_uart_write, board_uart_read);
    lcd.delay_ms = board_delay_ms;
    lcd.set_baud = board_set_baud;
    board_init();
    s = VELNO_SCRIPT(&lcd);
    /* A Read Buffer Free whose answer is left unread: the download must not take that answer
       for its acknowledgement. */
    if (s == VELNO_OK)
        s = velno_buffer_free_query(&lcd);
    if (s == VELNO_OK)
        s = velno_download_P(&lcd, VELNO_ROM, ROM_SIZE(VELNO_ROM));
    if (s == VELNO_OK)
        s = velno_bmp_print(&lcd, 200, 150, 0, 2);
    /* Nor may GetID return it: asked after another unread answer, and then again, the module
       gives the same identification. It answers once it has read everything before it. */
    if (s == VELNO_OK)
        s = velno_buffer_free_query(&lcd);
    if (s == VELNO_OK)
        s = velno_get_id(&lcd, id);
    if (s == VELNO_OK)
        s = velno_get_id(&lcd, again);
    for (i = 0; s == VELNO_OK && i < VELNO_ID_REPLY_LENGTH; ++i)
        if (id[i] != again[i])
            s = VELNO_WRONG_ANSWER;
    board_exit(s == VELNO_OK ? 0 : 1);
    return 0;
}
