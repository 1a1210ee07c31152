/*
 * Parses texts such as "19200,N,8,1" into settings, formats them back, and checks the arithmetic
 * that turns a byte count into time on the wire. The time rests on the bits per byte, so the
 * expected nanoseconds also hold the count of start, data, parity and stop bits in place.
 */
#include "protocol/line_settings.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

TEST(LineSettings, ParsesTheFourFields) {
    const auto settings = parseLineSettings("19200,N,8,1");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->baud, 19200);
    EXPECT_EQ(settings->parity, Parity::None);
    EXPECT_EQ(settings->dataBits, 8);
    EXPECT_EQ(settings->stopBits, StopBits::One);
    EXPECT_EQ(bitsPerByte(*settings), 10);
    EXPECT_EQ(formatLineSettings(*settings), "19200,N,8,1");

    // Blanks and a small parity letter are accepted, but formatting gives the plain form back.
    const auto other = parseLineSettings(" 2400 , e , 7 , 2 ");
    ASSERT_TRUE(other);
    EXPECT_EQ(formatLineSettings(*other), "2400,E,7,2");
    // One start bit, 7 data, 1 parity and 2 stop bits make 11.
    EXPECT_EQ(bitsPerByte(*other), 11);
}

TEST(LineSettings, RefusesMalformedTexts) {
    for (const char* text : {"", "19200", "19200,N,8", "19200,N,8,1,1", "fast,N,8,1", "19200,X,8,1",
                             "19200,N,9,1", "19200,N,8,3", "0,N,8,1", "19200,NN,8,1"})
        EXPECT_FALSE(parseLineSettings(text)) << text;
}

TEST(LineSettings, LineTimeCountsEveryBitAndRoundsUp) {
    struct Case {
        std::uint64_t bytes;
        const char* line;
        std::int64_t nanos;
    };
    // Worked: 102400 bytes of 11 bits are 1126400 bits, at 2400 baud 469.33… s, rounded up to the
    // next nanosecond. In the last row 12e9 bits times 1e9 is 1.2e19, past a signed 64-bit
    // integer.
    const Case cases[] = {
        {0, "19200,N,8,1", 0},
        {4, "19200,N,8,1", 2'083'334},                       // 40 bits: 2.0833… ms
        {1, "115200,N,8,1", 86'806},                         // 10 bits
        {1, "9600,E,8,1", 1'145'834},                        // a parity bit: 11 bits
        {3, "9600,N,7,1.5", 3'125'000},                      // 1.5 stop bits count as 2: 10 bits
        {102400, "2400,N,8,2", 469'333'333'334},             // whole seconds and a rest
        {1'000'000'000, "230400,O,8,2", 52'083'333'333'334}, // no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineTime(c.bytes, *parseLineSettings(c.line)).count(), c.nanos)
            << c.bytes << " bytes at " << c.line;
    // A rate alone is the module's 8 data bits, no parity, one stop bit.
    EXPECT_EQ(lineTime(4, {.baud = 19200}).count(), 2'083'334);
    EXPECT_DOUBLE_EQ(bytesPerSecond({.baud = 19200}), 1920.0);
}

} // namespace
} // namespace velno
