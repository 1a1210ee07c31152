/* The board's side of the VELNO handle: UART0 and a millisecond clock. */
#ifndef BOARD_H
#define BOARD_H

#include <stddef.h>
#include <stdint.h>

void board_init(void);
/* The callbacks of velno_dev. */
size_t board_uart_write(void* ctx, const uint8_t* bytes, size_t n);
size_t board_uart_read(void* ctx, uint8_t* buf, size_t n, uint32_t timeout_ms);
void board_delay_ms(void* ctx, uint32_t ms);
void board_set_baud(void* ctx, uint32_t rate);
/* Ends the emulation with an exit status (semihosting), or stops. */
void board_exit(int status);

#endif
