#include "protocol/command_encoder.h"
#include "tests/support/hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velno {
namespace {

using testing::hex;

struct WordCase {
    int value;
    const char* bytes; // the Y argument of GLOCATE, X fixed at 0
};

TEST(ArgumentKinds, WordEdgeValuesLowByteFirst) {
    const WordCase cases[] = {
        {0, "1B 47 4C 00 00 00 00"},     {255, "1B 47 4C 00 00 FF 00"},
        {256, "1B 47 4C 00 00 00 01"},   {300, "1B 47 4C 00 00 2C 01"},
        {32767, "1B 47 4C 00 00 FF 7F"},
    };
    for (const WordCase& c : cases) {
        const std::vector<int> values{0, c.value};
        const EncodeResult result = encodePacket(CommandId::GLocate, values);
        ASSERT_TRUE(result.ok()) << c.value;
        EXPECT_EQ(toHex(result.packet), c.bytes) << c.value;
    }
}

TEST(ArgumentKinds, ByteFlagSignedOffsetAndContrast) {
    EXPECT_EQ(toHex(cmd::clearScreen(255)), "1B 43 4C FF");
    EXPECT_EQ(toHex(cmd::backlight(true)), "1B 42 4C 01");
    EXPECT_EQ(toHex(cmd::backlight(false)), "1B 42 4C 00");
    EXPECT_EQ(toHex(cmd::offset(-1, 0)), "1B 4F 46 FF FF 00 00");
    EXPECT_EQ(toHex(cmd::offset(-128, 4)), "1B 4F 46 80 FF 04 00");
    EXPECT_EQ(toHex(cmd::offset(127, 4)), "1B 4F 46 7F 00 04 00");
    EXPECT_EQ(toHex(cmd::offset(1, 4)), "1B 4F 46 01 00 04 00");
    EXPECT_EQ(toHex(cmd::contrast(200)), "1B 56 45 C8 00");
    EXPECT_EQ(toHex(cmd::contrast(255)), "1B 56 45 FF 00");
    EXPECT_EQ(toHex(cmd::contrast(256)), "1B 56 45 00 01");
    EXPECT_EQ(toHex(cmd::contrast(300)), "1B 56 45 2C 01");
    EXPECT_EQ(toHex(cmd::contrast(500)), "1B 56 45 F4 01");
}

TEST(Encoders, FullLengthEvenWhenEveryArgumentIsZero) {
    for (const CommandEntry& entry : commandIndex()) {
        if (entry.framing != Framing::Packet)
            continue;
        const std::vector<int> zeros(entry.arguments().size(), 0);
        const bool contrast = entry.id == CommandId::Contrast;
        const std::vector<int> values = contrast ? std::vector<int>{200} : zeros;
        const EncodeResult result = encodePacket(entry.id, values);
        ASSERT_TRUE(result.ok()) << entry.caption;
        EXPECT_EQ(static_cast<int>(result.packet.size()), entry.length) << entry.caption;
        EXPECT_EQ(result.packet[0], 0x1B);
        EXPECT_EQ(result.packet[1], entry.code[0]);
        EXPECT_EQ(result.packet[2], entry.code[1]);
    }
}

TEST(Encoders, TypedEncodersGiveTheDocumentedPackets) {
    EXPECT_EQ(cmd::line(30, 10, 300, 200), hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00"));
    EXPECT_EQ(cmd::line(500, 20, 180, 20), hex("1B 4C 49 F4 01 14 00 B4 00 14 00"));
    EXPECT_EQ(cmd::circle(319, 239, 99), hex("1B 43 49 3F 01 EF 00 63 00"));
    EXPECT_EQ(cmd::boxFill(90, 40, 290, 180, 3), hex("1B 42 46 5A 00 28 00 22 01 B4 00 03"));
    EXPECT_EQ(cmd::arc(200, 50, 30, 10, 200), hex("1B 41 52 C8 00 32 00 1E 00 0A 00 C8 00"));
    EXPECT_EQ(cmd::logicalPush(300, 239, 319, 32767, 3),
              hex("1B 50 55 2C 01 EF 00 3F 01 FF 7F 03"));
    EXPECT_EQ(cmd::highSpeedPop(5, 120, 1), hex("1B 48 4F 05 00 78 00 01"));
    EXPECT_EQ(cmd::bmpPrint(50, 50, 0, 2), hex("1B 42 50 32 00 32 00 00 02"));
    EXPECT_EQ(cmd::bmpDirectPrintHeader(0, 0, 2), hex("1B 42 44 00 00 00 00 02"));
    EXPECT_EQ(cmd::backSpace(), hex("08"));
    EXPECT_EQ(cmd::getId(), hex("1B 49 44"));
    EXPECT_EQ(cmd::baudRate(8), hex("1B 52 53 08"));
    EXPECT_EQ(cmd::downloadRequest(), hex("1B 45 56 61 70 7A 65 61 74 64"));
}

TEST(Encoders, StringCommandFraming) {
    EXPECT_EQ(stringCommand(CommandId::GPrint, {}), hex("1B 50 52 00"));
    EXPECT_EQ(stringCommand(CommandId::DPrint, {'A', 'B'}), hex("1B 44 52 41 42 00"));
}

TEST(EncodeFields, ConvertsEveryFieldBeforeBuilding) {
    const std::string_view ok[] = {"30", " 10 ", "300", "199.5"};
    const EncodeResult good = encodeFields(CommandId::Line, ok);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.packet, hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00"));

    // The last field is bad: nothing is built, and the fault names that field.
    const std::string_view bad[] = {"30", "10", "300", "32768"};
    const EncodeResult refused = encodeFields(CommandId::Line, bad);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.badArgument, 3);
    EXPECT_EQ(refused.error, FieldError::OutOfRange);
    EXPECT_TRUE(refused.packet.empty());

    const std::string_view notNumber[] = {"abc"};
    const EncodeResult text = encodeFields(CommandId::ClearScreen, notNumber);
    EXPECT_EQ(text.badArgument, 0);
    EXPECT_EQ(text.error, FieldError::NotANumber);
}

TEST(CommandIndex, LookupByCode) {
    ASSERT_NE(findCommandByCode('L', 'I'), nullptr);
    EXPECT_EQ(findCommandByCode('L', 'I')->id, CommandId::Line);
    EXPECT_EQ(findCommandByCode('B', 'F')->length, 12);
    EXPECT_EQ(findCommandByCode('Z', 'Z'), nullptr);
    EXPECT_EQ(command(CommandId::HighSpeedPaste).length, 8);
}

} // namespace
} // namespace velno
