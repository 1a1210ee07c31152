/*
 * Checks how bytes read wrongly when the two ends of a serial line disagree on rate or framing,
 * and how framing texts convert to settings and back. The receive tests hand receiveAtRate the
 * sent bytes with both ends' settings, then compare the bytes read and the two damage counts.
 * Those settings come from parseFraming, so a fault there can also show up as a receive failure.
 */
#include "sim/line_receiver.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

using test::hex;

// The result is dereferenced unchecked, so framing must be a text parseFraming accepts; "8N3", for
// one, gives no value.
LineSettings at(int baud, const char* framing = "8N1") {
    return *parseFraming(framing, {.baud = baud});
}

struct ReceiveCase {
    const char* what;
    LineSettings sender;
    LineSettings receiver;
    Bytes sent;
    Bytes received;
    // In the table, garbled counts the received bytes that differ from the sent byte at the same
    // position or have none there, and lost is how many fewer arrived. For 41 C1 43 C3 read as 41
    // 43, the second differs and two are missing: 1 and 2.
    std::size_t garbled;
    std::size_t lost;
};

TEST(ReceiveAtRate, ReceivesTheSendersBitStreamAtItsOwnBitTimes) {
    // Samples fall in the middle of the receiver's bits. For 00 00 read six times slower, they
    // land at sender bit times 3, 9, 15 and 21: low start, then 1, 0, 1 and ones after, least
    // significant bit first, which is FD.
    const ReceiveCase cases[] = {
        {"same settings", at(19200), at(19200), hex("1B 49 44"), hex("1B 49 44"), 0, 0},
        {"two stop bits sent, one expected", at(19200, "8N2"), at(19200), hex("00 FF 55"),
         hex("00 FF 55"), 0, 0},
        // A receiver six times faster reads the long start bit as five zero data bits.
        {"19200 read at 115200: FF", at(19200), at(115200), hex("FF"), hex("E0"), 1, 0},
        {"19200 read at 115200: 00, stop bit low", at(19200), at(115200), hex("00"), hex(""), 0, 1},
        {"19200 read at 115200: 55 becomes five", at(19200), at(115200), hex("55"),
         hex("E0 E0 E0 E0 E0"), 5, 0},
        // A receiver six times slower samples whole bytes of the sender with each of its bits.
        {"115200 read at 19200: 00", at(115200), at(19200), hex("00"), hex("FF"), 1, 0},
        {"115200 read at 19200: 00 00", at(115200), at(19200), hex("00 00"), hex("FD"), 1, 1},
        {"115200 read at 19200: GetID", at(115200), at(19200), hex("1B 49 44"), hex("F9"), 1, 2},
        {"115200 read at 19200: a start bit too short is a glitch", at(115200), at(19200),
         hex("FE"), hex(""), 0, 1},
        {"19200 read at 9600: 00", at(19200), at(9600), hex("00"), hex("F8"), 1, 0},
        {"9600 read at 19200: FF", at(9600), at(19200), hex("FF"), hex("FE"), 1, 0},
        {"9600 read at 19200: 00, stop bit low", at(9600), at(19200), hex("00"), hex(""), 0, 1},
        // Same rate, other framing: the eighth data bit is read as the parity bit.
        {"8N1 read as 7E1", at(19200), at(19200, "7E1"), hex("41 C1 43 C3"), hex("41 43"), 1, 2},
        {"7E1 read as 8N1", at(19200, "7E1"), at(19200), hex("41 43"), hex("41 C3"), 1, 0},
        {"nothing sent", at(19200), at(115200), hex(""), hex(""), 0, 0},
    };
    for (const ReceiveCase& c : cases) {
        const ReceivedBytes got = receiveAtRate(c.sent, c.sender, c.receiver);
        EXPECT_EQ(got.bytes, c.received) << c.what;
        EXPECT_EQ(got.garbled, c.garbled) << c.what;
        EXPECT_EQ(got.lost, c.lost) << c.what;
    }
}

TEST(ReceiveAtRate, AnswersReadAtTheWrongRateArriveGarbledTheSameWay) {
    // The module's identification "VS1" at 19200, read by a PC at 115200, and back.
    const ReceivedBytes fast = receiveAtRate(hex("56 53 31"), at(19200), at(115200));
    // Just the low runs one sender bit long read as E0, three, three and one from the three bytes.
    // Longer runs are still low at the stop bit and give nothing.
    EXPECT_EQ(fast.bytes, hex("E0 E0 E0 E0 E0 E0 E0"));
    EXPECT_EQ(fast.garbled, 7u);
    // Read six times slower, three short start bits are glitches and one byte is left.
    const ReceivedBytes slow = receiveAtRate(hex("56 53 31"), at(115200), at(19200));
    // Low edges at sender bit times 0, 4 and 8 are high again at 3, 7 and 11, where the search
    // resumes. The edge at 13 holds at 16; samples 22 and 28 are low, the rest high: FC.
    EXPECT_EQ(slow.bytes, hex("FC"));
    EXPECT_EQ(slow.lost, 2u);
}

TEST(LineFraming, ReadsAndWritesDataBitsParityAndStopBits) {
    struct Case {
        const char* text;
        bool ok;
        int dataBits;
        Parity parity;
        StopBits stop;
        const char* back;
    };
    const Case cases[] = {
        {"8N1", true, 8, Parity::None, StopBits::One, "8N1"},
        {"7e1", true, 7, Parity::Even, StopBits::One, "7E1"},
        {"8O2", true, 8, Parity::Odd, StopBits::Two, "8O2"},
        {"5M1.5", true, 5, Parity::Mark, StopBits::OneAndHalf, "5M1.5"},
        {"8S1", true, 8, Parity::Space, StopBits::One, "8S1"},
        {"9N1", false, 0, Parity::None, StopBits::One, ""},
        {"8X1", false, 0, Parity::None, StopBits::One, ""},
        {"8N3", false, 0, Parity::None, StopBits::One, ""},
        {"8N", false, 0, Parity::None, StopBits::One, ""},
        {"", false, 0, Parity::None, StopBits::One, ""},
    };
    for (const Case& c : cases) {
        const auto got = parseFraming(c.text, {.baud = 9600});
        ASSERT_EQ(got.has_value(), c.ok) << c.text;
        // Rejected texts stop here, so the remaining values in their rows are never compared.
        if (!got)
            continue;
        EXPECT_EQ(got->baud, 9600) << c.text;
        EXPECT_EQ(got->dataBits, c.dataBits) << c.text;
        EXPECT_EQ(got->parity, c.parity) << c.text;
        EXPECT_EQ(got->stopBits, c.stop) << c.text;
        EXPECT_EQ(formatFraming(*got), c.back) << c.text;
    }
    // The description leaves out 8N1 and appends the other framing to the rate.
    EXPECT_EQ(describeLine(at(19200)), "19200");
    EXPECT_EQ(describeLine(at(115200, "7E1")), "115200 7E1");
}

} // namespace
} // namespace velno::sim
