/*
 * Compares encoded command bytes with a shared table whose rows hold a command id, its integer
 * arguments and the expected bytes as hex text. Each accepted row takes two routes, the generic
 * encodePacket and the command's own function in cmd, and both have to give the row's bytes, so a
 * slip in either one shows up. A separate test walks the command index to make sure the table
 * leaves out no packet command. The rest covers refused arguments, text framing, packet lengths,
 * operator fields converted from strings, and lookup by code letters.
 */
#include "protocol/command_encoder.h"
#include "testing/command_rows.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velno {
namespace {

using testing::hex;

using testing::commandRows;
using testing::refusedRows;
using testing::textRows;

// The typed encoder of a command, fed the row's arguments (which fit their kinds).
CommandPacket typedEncoder(CommandId id, const std::vector<int>& v) {
    // The at() call throws when a row has too few values, so a short row fails the test and never
    // reads past the vector. The cast wraps silently, 300 becoming 44 in a byte, which is why rows
    // with values outside their range must not come this way.
    const auto u8 = [&](size_t i) { return static_cast<std::uint8_t>(v.at(i)); };
    const auto u16 = [&](size_t i) { return static_cast<std::uint16_t>(v.at(i)); };
    switch (id) {
    case CommandId::ClearScreen:
        return cmd::clearScreen(u8(0));
    case CommandId::Backlight:
        return cmd::backlight(v.at(0) != 0);
    case CommandId::Contrast:
        // Passed as a plain int, because contrast values run from 200 to 500 and the upper part
        // would not survive a cast to a byte.
        return cmd::contrast(v.at(0));
    case CommandId::Font:
        return cmd::font(u8(0), u8(1));
    case CommandId::FontStyle:
        return cmd::fontStyle(u8(0), v.at(1) != 0, v.at(2) != 0);
    case CommandId::Offset:
        // The first argument stays an int so that a negative offset reaches the encoder with its
        // sign. The second is an ordinary word.
        return cmd::offset(v.at(0), u16(1));
    case CommandId::Locate:
        return cmd::locate(u8(0), u8(1));
    case CommandId::GLocate:
        return cmd::gLocate(u16(0), u16(1));
    case CommandId::CursorShow:
        return cmd::cursorShow(v.at(0) != 0);
    case CommandId::CursorMode:
        return cmd::cursorMode(u8(0));
    case CommandId::GetId:
        return cmd::getId();
    case CommandId::LayerMode:
        return cmd::layerMode(u8(0), u8(1), u8(2));
    case CommandId::GraphicLayer:
        return cmd::graphicLayer(u8(0));
    case CommandId::Overlay:
        return cmd::overlay(u8(0));
    case CommandId::WriteMode:
        return cmd::writeMode(u8(0));
    case CommandId::ReadBufferFree:
        return cmd::readBufferFree();
    case CommandId::BaudRate:
        return cmd::baudRate(u8(0));
    case CommandId::Color:
        return cmd::color(u8(0));
    case CommandId::LineBold:
        return cmd::lineBold(u8(0), u8(1));
    case CommandId::LineStyle:
        return cmd::lineStyle(u8(0));
    case CommandId::Line:
        return cmd::line(u16(0), u16(1), u16(2), u16(3));
    case CommandId::LineTo:
        return cmd::lineTo(u16(0), u16(1));
    case CommandId::Circle:
        return cmd::circle(u16(0), u16(1), u16(2));
    case CommandId::CircleFill:
        return cmd::circleFill(u16(0), u16(1), u16(2));
    case CommandId::Ellipse:
        return cmd::ellipse(u16(0), u16(1), u16(2), u16(3));
    case CommandId::EllipseFill:
        return cmd::ellipseFill(u16(0), u16(1), u16(2), u16(3));
    case CommandId::Arc:
        return cmd::arc(u16(0), u16(1), u16(2), u16(3), u16(4));
    case CommandId::Box:
        return cmd::box(u16(0), u16(1), u16(2), u16(3));
    case CommandId::BoxFill:
        return cmd::boxFill(u16(0), u16(1), u16(2), u16(3), u8(4));
    case CommandId::BoxClear:
        return cmd::boxClear(u16(0), u16(1), u16(2), u16(3));
    case CommandId::PSet:
        return cmd::pSet(u16(0), u16(1));
    case CommandId::Paint:
        return cmd::paint(u16(0), u16(1));
    case CommandId::LogicalPush:
        return cmd::logicalPush(u16(0), u16(1), u16(2), u16(3), u8(4));
    case CommandId::LogicalPop:
        return cmd::logicalPop(u16(0), u16(1), u8(2), u8(3));
    case CommandId::LogicalPaste:
        return cmd::logicalPaste(u16(0), u16(1), u8(2), u8(3));
    case CommandId::HighSpeedPush:
        return cmd::highSpeedPush(u16(0), u16(1), u16(2), u16(3), u8(4));
    case CommandId::HighSpeedPop:
        return cmd::highSpeedPop(u16(0), u16(1), u8(2));
    case CommandId::HighSpeedPaste:
        return cmd::highSpeedPaste(u16(0), u16(1), u8(2));
    case CommandId::BmpDirectPrint:
        // Builds the header alone. The bitmap file that follows it on the line is not part of the
        // packet compared here.
        return cmd::bmpDirectPrintHeader(u16(0), u16(1), u8(2));
    case CommandId::BmpPrint:
        return cmd::bmpPrint(u16(0), u16(1), u8(2), u8(3));
    case CommandId::BackSpace:
        return cmd::backSpace();
    case CommandId::DownloadRequest:
        return cmd::downloadRequest();
    // These ids carry text or page data and cannot be built from a list of integers, so they fall
    // through to the empty packet below. They are listed by name, with no default label, so that a
    // compiler that checks enum switches can point out a newly added id.
    case CommandId::Print:
    case CommandId::GPrint:
    case CommandId::DPrint:
    case CommandId::DownloadData:
        break;
    }
    return {};
}

// Every row of the shared table, through the generic encoder and through the typed one.
TEST(Encoders, EveryRowOfTheCommandTable) {
    for (const testing::CommandRow& row : commandRows()) {
        const std::string name(command(row.id).caption);
        const EncodeResult result = encodePacket(row.id, row.values);
        // ASSERT leaves the whole test at the first row that cannot be encoded, since the
        // comparisons below would have no packet to look at. A mismatch in the bytes is only an
        // EXPECT, so the remaining rows still run.
        ASSERT_TRUE(result.ok()) << name << " " << row.bytes;
        EXPECT_EQ(toHex(result.packet), row.bytes) << name;
        EXPECT_EQ(typedEncoder(row.id, row.values), hex(row.bytes)) << name;
    }
}

// The table test passes over a command that has no row without a word. This one starts from the
// command index, so adding a packet command without adding a row for it fails here.
TEST(Encoders, EveryPacketCommandHasRows) {
    for (const CommandEntry& entry : commandIndex()) {
        // Commands with other framings are skipped because their arguments are not a list of
        // integers; text and control commands have their own rows in textRows.
        if (entry.framing != Framing::Packet && entry.framing != Framing::FileAfterHeader)
            continue;
        bool found = false;
        for (const testing::CommandRow& row : commandRows())
            found = found || row.id == entry.id;
        EXPECT_TRUE(found) << entry.caption << " has no row in testing/command_rows.h";
    }
}

// A refusal has to show in three ways at once: not ok, the out-of-range error, and an empty
// packet, so that a caller who overlooks the error has no half-built bytes to send.
TEST(Encoders, ArgumentsOutsideTheirRangeBuildNothing) {
    for (const testing::CommandRow& row : refusedRows()) {
        const EncodeResult result = encodePacket(row.id, row.values);
        EXPECT_FALSE(result.ok()) << command(row.id).caption;
        EXPECT_EQ(result.error, FieldError::OutOfRange) << command(row.id).caption;
        EXPECT_TRUE(result.packet.empty()) << command(row.id).caption;
    }
}

TEST(Encoders, TextAndControlRows) {
    for (const testing::TextRow& row : textRows()) {
        const std::string text(row.text);
        const Bytes textBytes(text.begin(), text.end());
        Bytes sent;
        // The framing decides what surrounds the text: a string command wraps it, plain text goes
        // out as it is. The default branch calls the typed encoder with no values, so it suits
        // only commands without arguments; for one that has some, at(0) would throw.
        switch (command(row.id).framing) {
        case Framing::StringCommand:
            sent = stringCommand(row.id, textBytes);
            break;
        case Framing::PlainText:
            sent = textBytes;
            break;
        default:
            sent = typedEncoder(row.id, {});
            break;
        }
        EXPECT_EQ(toHex(sent), row.bytes) << command(row.id).caption;
    }
}

// A zero argument is still a byte to be sent. Code that treated the packet as a C string would
// stop at the first 0 and send too few bytes.
TEST(Encoders, FullLengthEvenWhenEveryArgumentIsZero) {
    for (const CommandEntry& entry : commandIndex()) {
        if (entry.framing != Framing::Packet)
            continue;
        const std::vector<int> zeros(entry.arguments().size(), 0);
        // Contrast does not accept 0, so its lowest valid value, 200, stands in for the zeros.
        const bool contrast = entry.id == CommandId::Contrast;
        const std::vector<int> values = contrast ? std::vector<int>{200} : zeros;
        const EncodeResult result = encodePacket(entry.id, values);
        ASSERT_TRUE(result.ok()) << entry.caption;
        // The entry's length counts the ESC and the two code letters as well as the arguments:
        // Line has four words, so 3 + 4 * 2 = 11.
        EXPECT_EQ(static_cast<int>(result.packet.size()), entry.length) << entry.caption;
        EXPECT_EQ(result.packet[0], 0x1B);
        EXPECT_EQ(result.packet[1], entry.code[0]);
        EXPECT_EQ(result.packet[2], entry.code[1]);
    }
}

TEST(EncodeFields, ConvertsEveryFieldBeforeBuilding) {
    // The blanks around 10 are dropped, and 199.5 goes to its even neighbour 200, which is C8.
    // Words go out low byte first, so 300 (0x012C) appears as 2C 01.
    const std::string_view ok[] = {"30", " 10 ", "300", "199.5"};
    const EncodeResult good = encodeFields(CommandId::Line, ok);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.packet, hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00"));

    // The last field is bad: nothing is built, and the fault names that field.
    const std::string_view bad[] = {"30", "10", "300", "32768"};
    const EncodeResult refused = encodeFields(CommandId::Line, bad);
    EXPECT_FALSE(refused.ok());
    // Fields are counted from 0, so 3 is the fourth one, the 32768 that lies one above the largest
    // word.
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
    // Three leading bytes, four coordinate words and one final byte give 3 + 8 + 1 = 12.
    // HighSpeedPaste below has two words and a byte, hence 8.
    EXPECT_EQ(findCommandByCode('B', 'F')->length, 12);
    EXPECT_EQ(findCommandByCode('Z', 'Z'), nullptr);
    EXPECT_EQ(command(CommandId::HighSpeedPaste).length, 8);
}

} // namespace
} // namespace velno
