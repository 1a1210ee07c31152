// HelloVelno: draws a frame, a line, a circle and a word on a VELNO module, then asks for its
// identification once a second and lights the LED while the module answers.
//
// The module is on Serial1 where the board has one (Leonardo, Mega, ...), else on Serial (an
// Uno: pins 0 and 1, shared with the USB port: unplug the module to upload). It starts at
// 19200 baud, 8 data bits, no parity, one stop bit.
#include <velno.h>

#if defined(HAVE_HWSERIAL1)
#define VELNO_SERIAL Serial1
#else
#define VELNO_SERIAL Serial
#endif

static size_t lcdWrite(void* ctx, const uint8_t* bytes, size_t n) {
    (void)ctx;
    return VELNO_SERIAL.write(bytes, n);
}

// Waits until n bytes have come or timeoutMs has passed; with 0 it takes what is waiting.
static size_t lcdRead(void* ctx, uint8_t* buf, size_t n, uint32_t timeoutMs) {
    const unsigned long start = millis();
    size_t got = 0;
    (void)ctx;
    while (got < n) {
        const int c = VELNO_SERIAL.read();
        if (c >= 0) {
            buf[got++] = (uint8_t)c;
            continue;
        }
        if (millis() - start >= timeoutMs)
            break;
    }
    return got;
}

static void lcdDelay(void* ctx, uint32_t ms) {
    (void)ctx;
    delay(ms);
}

// After velno_change_baud: this side follows the module once the packet has left.
static void lcdBaud(void* ctx, uint32_t rate) {
    (void)ctx;
    VELNO_SERIAL.flush();
    VELNO_SERIAL.begin(rate);
}

// Text in code page 949 (ASCII is the same); in program memory, as exported text is.
static const uint8_t hello[] VELNO_PROGMEM = {'H', 'e', 'l', 'l', 'o', ',', ' ',
                                              'V', 'E', 'L', 'N', 'O'};

static velno_dev lcd;

void setup() {
    VELNO_SERIAL.begin(19200);
    velno_init(&lcd, 0, lcdWrite, lcdRead);
    lcd.delay_ms = lcdDelay;
    lcd.set_baud = lcdBaud;
    pinMode(LED_BUILTIN, OUTPUT);

    velno_clear_screen(&lcd, 0);
    velno_box(&lcd, 0, 0, 319, 239);
    velno_line(&lcd, 30, 10, 300, 200);
    velno_circle(&lcd, 160, 120, 50);
    velno_glocate(&lcd, 100, 100);
    velno_gprint_P(&lcd, hello, sizeof hello);
}

void loop() {
    uint8_t id[VELNO_ID_REPLY_LENGTH];
    digitalWrite(LED_BUILTIN, velno_get_id(&lcd, id) == VELNO_OK ? HIGH : LOW);
    delay(1000);
}
