/* UART0 (a PL011 at 0x4000C000) by polling, and SysTick as the millisecond clock for the
 * library's read timeouts and waits. */
#include "board.h"

#define REG(addr) (*(volatile uint32_t*)(addr))

#define SYSCTL_RCGC1 REG(0x400FE104u)
#define UART0_BASE 0x4000C000u
#define UART_DR REG(UART0_BASE + 0x000u)
#define UART_FR REG(UART0_BASE + 0x018u)
#define UART_IBRD REG(UART0_BASE + 0x024u)
#define UART_FBRD REG(UART0_BASE + 0x028u)
#define UART_LCRH REG(UART0_BASE + 0x02Cu)
#define UART_CR REG(UART0_BASE + 0x030u)
#define UART_FR_RXFE (1u << 4)
#define UART_FR_TXFF (1u << 5)
#define UART_FR_BUSY (1u << 3)

#define SYST_CSR REG(0xE000E010u)
#define SYST_RVR REG(0xE000E014u)
#define SYST_CVR REG(0xE000E018u)

/* The system clock after reset. */
#define SYSTEM_CLOCK_HZ 12000000u

static volatile uint32_t milliseconds;

void SysTick_Handler(void);
void SysTick_Handler(void) {
    ++milliseconds;
}

static void uart_rate(uint32_t rate) {
    /* Divisor = clock / (16 * rate), as 16.6 fixed point. */
    const uint32_t div64 = (SYSTEM_CLOCK_HZ * 4u + rate / 2u) / rate;
    UART_CR = 0;
    UART_IBRD = div64 >> 6;
    UART_FBRD = div64 & 63u;
    UART_LCRH = (3u << 5) | (1u << 4);    /* 8 data bits, FIFOs on */
    UART_CR = (1u << 9) | (1u << 8) | 1u; /* receive, transmit, enable */
}

void board_init(void) {
    SYSCTL_RCGC1 |= 1u; /* UART0's clock */
    uart_rate(19200u);
    SYST_RVR = SYSTEM_CLOCK_HZ / 1000u - 1u;
    SYST_CVR = 0;
    SYST_CSR = 7u; /* processor clock, interrupt, on */
}

size_t board_uart_write(void* ctx, const uint8_t* bytes, size_t n) {
    size_t i;
    (void)ctx;
    for (i = 0; i < n; ++i) {
        while (UART_FR & UART_FR_TXFF)
            ;
        UART_DR = bytes[i];
    }
    return n;
}

size_t board_uart_read(void* ctx, uint8_t* buf, size_t n, uint32_t timeout_ms) {
    const uint32_t start = milliseconds;
    size_t got = 0;
    (void)ctx;
    while (got < n) {
        if (!(UART_FR & UART_FR_RXFE)) {
            buf[got++] = (uint8_t)(UART_DR & 0xFFu);
            continue;
        }
        if (milliseconds - start >= timeout_ms)
            break;
    }
    return got;
}

void board_delay_ms(void* ctx, uint32_t ms) {
    const uint32_t start = milliseconds;
    (void)ctx;
    while (milliseconds - start < ms)
        ;
}

void board_set_baud(void* ctx, uint32_t rate) {
    (void)ctx;
    while (UART_FR & UART_FR_BUSY)
        ;
    uart_rate(rate);
}

void board_exit(int status) {
    /* Semihosting SYS_EXIT: ADP_Stopped_ApplicationExit ends QEMU with status 0, any other
       reason with 1. Without a debugger or -semihosting the core stops here. */
    register uint32_t r0 __asm__("r0") = 0x18u;
    register uint32_t r1 __asm__("r1") = status == 0 ? 0x20026u : 0x20023u;
    __asm__ volatile("bkpt 0xAB" : : "r"(r0), "r"(r1) : "memory");
    for (;;)
        ;
}
