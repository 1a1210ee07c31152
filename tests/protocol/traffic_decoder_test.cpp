/*
 * Feeds a TrafficDecoder raw bytes of both directions and compares the named frames it returns.
 * The decoder keeps state between calls: an unfinished packet, the query last sent and the stage
 * of a download all decide how the next bytes are read. Calls must therefore come in the order of
 * the traffic, with a reply passed in before the sent bytes that depend on it. Tests that need a
 * clean start make a new decoder.
 */
#include "protocol/traffic_decoder.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

#include <string>

namespace velno {
namespace {

using testing::hex;

// The bytes serve as input and as the expected hex dump, so they must be written as toHex writes
// them: capitals, one blank between bytes. Two-byte values have the low byte first: F4 01 is
// 0x01F4 = 500, and 80 FF is 0xFF80, read as signed for Offset, -128.
struct PacketCase {
    const char* bytes;
    const char* name;
    const char* detail;
};

// Every fixed packet of the command index, written out byte for byte.
const PacketCase kPackets[] = {
    {"1B 43 4C 00", "Clear Screen", "Page=0"},
    {"1B 42 4C 01", "Backlight", "Backlight=1"},
    {"1B 56 45 F4 01", "Contrast", "Contrast=500"},
    {"1B 46 4F 04 01", "Font", "Size=4 Width=1"},
    {"1B 46 53 02 01 01", "Font Style", "Bold=2 Inverse=1 Underline=1"},
    {"1B 4F 46 80 FF 04 00", "Offset", "X=-128 Y=4"},
    {"1B 4C 4F 05 05", "LOCATE", "X=5 Y=5"},
    {"1B 47 4C 32 00 32 00", "GLOCATE", "X=50 Y=50"},
    {"1B 43 53 01", "Cursor", "Cursor=1"},
    {"1B 43 4D 00", "Cursor mode", "Mode=0"},
    {"1B 49 44", "GetID", ""},
    {"1B 50 4D 03 02 00", "Layer ON/OFF", "Layer1=3 Layer2=2 Layer3=0"},
    {"1B 50 47 02", "Graphic Layer", "Layer=2"},
    {"1B 4F 4D 00", "Overlay", "Mode=0"},
    {"1B 57 4D 01", "Write Mode", "Mode=1"},
    {"1B 52 46", "Read Buffer Free", ""},
    {"1B 52 53 08", "RS232 BaudRate", "115200 baud"},
    {"1B 53 43 01", "Color", "Color=1"},
    {"1B 44 53 01 00", "Linebold", "Style=1 Shape=0"},
    {"1B 4C 53 00", "Line sytle", "Dot space=0"},
    {"1B 4C 49 1E 00 0A 00 2C 01 C8 00", "LINE", "X1=30 Y1=10 X2=300 Y2=200"},
    {"1B 4C 54 32 00 28 00", "LINE TO", "X=50 Y=40"},
    {"1B 43 49 96 00 64 00 50 00", "CIRCLE", "X=150 Y=100 R=80"},
    {"1B 43 46 96 00 64 00 50 00", "CIRCLE FILL", "X=150 Y=100 R=80"},
    {"1B 45 4C 64 00 50 00 46 00 1E 00", "ELLIPSE", "X=100 Y=80 R1=70 R2=30"},
    {"1B 45 46 64 00 50 00 46 00 1E 00", "ELLIPSE FILL", "X=100 Y=80 R1=70 R2=30"},
    {"1B 41 52 C8 00 32 00 1E 00 0A 00 C8 00", "ARC", "X=200 Y=50 R=30 Start=10 End=200"},
    {"1B 42 58 5A 00 28 00 22 01 B4 00", "BOX", "X1=90 Y1=40 X2=290 Y2=180"},
    {"1B 42 46 5A 00 28 00 22 01 B4 00 03", "BOX FILL", "X1=90 Y1=40 X2=290 Y2=180 LOGIC=3"},
    {"1B 42 43 5A 00 28 00 22 01 B4 00", "BOX CLEAR", "X1=90 Y1=40 X2=290 Y2=180"},
    {"1B 50 53 32 00 3C 00", "PSET", "X=50 Y=60"},
    {"1B 50 41 96 00 64 00", "PAINT", "X=150 Y=100"},
    {"1B 50 55 2C 01 EF 00 3F 01 FF 7F 03", "LOGICAL PUSH",
     "X1=300 Y1=239 X2=319 Y2=32767 Layer=3"},
    {"1B 50 4F 32 00 78 00 01 00", "LOGICAL POP", "X=50 Y=120 page=1 logic=0"},
    {"1B 50 50 32 00 78 00 01 00", "LOGICAL PASTE", "X=50 Y=120 page=1 logic=0"},
    {"1B 48 55 01 00 00 00 14 00 78 00 01", "HIGHSPEED PUSH", "X1=1 Y1=0 X2=20 Y2=120 Layer=1"},
    {"1B 48 4F 05 00 78 00 01", "HIGHSPEED POP", "X=5 Y=120 page=1"},
    {"1B 48 50 05 00 78 00 01", "HIGHSPEED PASTE", "X=5 Y=120 page=1"},
    {"1B 42 50 32 00 32 00 00 02", "BMP Print", "X=50 Y=50 Number=0 Layer=2"},
};

TEST(TrafficDecoder, EveryFixedPacketOfTheIndex) {
    for (const PacketCase& c : kPackets) {
        // A new decoder for each row keeps a packet that was cut wrongly from spoiling the rows
        // after it.
        TrafficDecoder decoder;
        const auto frames = decoder.decodeSent(hex(c.bytes));
        // This has to stop the test, since frames[0] below does not exist when nothing was
        // decoded.
        ASSERT_EQ(frames.size(), 1u) << c.bytes;
        EXPECT_EQ(frames[0].name, c.name) << c.bytes;
        EXPECT_EQ(frames[0].detail, c.detail) << c.bytes;
        EXPECT_EQ(toHex(frames[0].bytes), c.bytes);
    }
}

TEST(TrafficDecoder, TextBackSpaceAndStringCommands) {
    TrafficDecoder decoder;
    // PRINT "TARVIMO VELNO\r\n", then Back Space, then GPRINT of Hangul and an empty DPRINT.
    const Bytes stream = hex("54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F 0D 0A 08 "
                             "1B 50 52 BE C6 B8 A7 00 1B 44 52 00");
    // Plain text has no end mark of its own: the run ends where 08 or ESC begins something else,
    // while CR and LF stay inside it. The string commands end at their 00, so the last frame is
    // complete without a flush.
    const auto frames = decoder.decodeSent(stream);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].name, "PRINT");
    EXPECT_EQ(frames[0].detail, "\"TARVIMO VELNO\\r\\n\"");
    EXPECT_EQ(frames[1].name, "Back Space");
    EXPECT_EQ(toHex(frames[1].bytes), "08");
    EXPECT_EQ(frames[2].name, "GPRINT");
    // The four bytes are two characters of code page 949; the closing 00 is not part of the shown
    // text.
    EXPECT_EQ(frames[2].detail, "\"아름\"");
    EXPECT_EQ(frames[3].name, "DPRINT");
    EXPECT_EQ(frames[3].detail, "\"\"");
}

TEST(TrafficDecoder, TextAtTheEndIsShownAtAPause) {
    TrafficDecoder decoder;
    // More text could still follow, so the decoder holds the run back instead of returning a
    // frame.
    EXPECT_TRUE(decoder.decodeSent(hex("41 42")).empty());
    const auto frame = decoder.flushSent();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->detail, "\"AB\"");
    // The first flush emptied the held text, so a second one has nothing to give.
    EXPECT_FALSE(decoder.flushSent());
}

TEST(TrafficDecoder, DirectPrintTakesTheFileByItsOwnSize) {
    // The size is the four bytes after 42 4D, low byte first: 1E 00 00 00 is 30. The count starts
    // at 42, so AA BB CC DD are the last four bytes of the file and 1B starts the next command.
    TrafficDecoder decoder;
    // A 30-byte "file" whose size field says 30, then Clear Screen.
    const Bytes stream = hex("1B 42 44 2C 01 0A 00 02 42 4D 1E 00 00 00 00 00 00 00 00 00 00 00 "
                             "00 00 00 00 00 00 00 00 00 00 00 00 AA BB CC DD 1B 43 4C 00");
    const auto frames = decoder.decodeSent(stream);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].name, "BMP Direct Print");
    EXPECT_EQ(frames[0].detail, "X=300 Y=10 Layer=2, file of 30 bytes");
    EXPECT_EQ(frames[1].name, "Clear Screen");
}

// The module refuses a file whose size field is below a BMP header's and drops what follows up
// to the next ESC; the monitor shows it so.
TEST(TrafficDecoder, ARefusedFileAndWhatTheModuleDrops) {
    TrafficDecoder decoder;
    const auto frames = decoder.decodeSent(
        hex("1B 42 44 2C 01 0A 00 02 42 4D 0A 00 00 00 AA BB CC DD 1B 43 4C 00"));
    // The size 0A 00 00 00 is 10, which is refused as soon as it is read. The four bytes after it
    // become a frame of their own, and the ESC brings decoding back to commands.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].detail, "X=300 Y=10 Layer=2, refused: the file says it has 10 bytes");
    EXPECT_EQ(frames[1].name, "(dropped)");
    EXPECT_EQ(toHex(frames[1].bytes), "AA BB CC DD");
    EXPECT_EQ(frames[2].name, "Clear Screen");
}

// Walks through a whole download in its order: request, acknowledge, page count with the erase
// word, then a ready byte before each page, and one more at the end. Both directions go through
// the same decoder, because the meaning of the sent bytes depends on the replies.
TEST(TrafficDecoder, TheDownloadWordsAndPagesInContext) {
    TrafficDecoder decoder;
    auto sent = decoder.decodeSent(hex("1B 45 56 61 70 7A 65 61 74 64"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "Download request");
    // The 00 after 4B belongs to the same reply and makes no second frame. From here on the next
    // sent bytes are read as a page count.
    EXPECT_EQ(decoder.decodeReceived(hex("4B 00")).name, "Acknowledge");

    sent = decoder.decodeSent(hex("02 00 45 72 61 73 45"));
    // Two frames come out of one call: 02 00 is the count 2, low byte first, and the five letters
    // after it are the erase word.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].detail, "2 pages");
    EXPECT_EQ(sent[1].name, "Erase");
    for (int page = 1; page <= 2; ++page) {
        // The ready byte must be decoded before the page is sent, as it is what makes the next 256
        // bytes count as page data.
        const DecodedFrame ready = decoder.decodeReceived(hex("06"));
        EXPECT_EQ(ready.detail, "for page " + std::to_string(page) + " of 2");
        // A page is cut off by its length, not by its content, so the 256 bytes and the five
        // letters of the write word split into two frames at byte 256.
        Bytes burst(256, 0x11);
        for (char c : std::string("WritE"))
            burst.push_back(static_cast<std::uint8_t>(c));
        sent = decoder.decodeSent(burst);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].name, "Page");
        EXPECT_EQ(sent[0].detail, "page " + std::to_string(page) + " of 2");
        EXPECT_EQ(sent[1].name, "Write");
    }
    // With 2 pages announced, the third ready byte belongs to no page. It ends the download, and
    // the next ESC is a command again.
    EXPECT_EQ(decoder.decodeReceived(hex("06")).detail, "after the last page");
    EXPECT_EQ(decoder.decodeSent(hex("1B 43 4C 00")).at(0).name, "Clear Screen");
}

TEST(TrafficDecoder, ADownloadThatEndsEarlyLeavesCommandsReadable) {
    TrafficDecoder decoder;
    decoder.decodeSent(hex("1B 45 56 61 70 7A 65 61 74 64"));
    EXPECT_EQ(decoder.decodeReceived(hex("4B")).name, "Acknowledge");
    // Five pages are announced, but the decoder must not wait for them until a ready byte arrives.
    decoder.decodeSent(hex("05 00 45 72 61 73 45"));
    // No ready byte ever came: the next bytes are commands, not a page.
    const auto frames = decoder.decodeSent(hex("1B 42 4C 01"));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].name, "Backlight");

    TrafficDecoder old;
    old.decodeSent(hex("1B 45 56 61 70 7A 65 61 74 64"));
    // 4E in place of 4B turns the request down, so no page count is expected afterwards.
    EXPECT_EQ(old.decodeReceived(hex("4E")).name, "Old module");
    EXPECT_EQ(old.decodeSent(hex("1B 43 4C 00")).at(0).name, "Clear Screen");
}

// A request that got no answer in time: the commands after it are commands, not a page count,
// and a late refusal arriving while one is half written leaves that one whole.
TEST(TrafficDecoder, AnUnansweredRequestLeavesTheFollowingCommandsReadable) {
    TrafficDecoder decoder;
    decoder.decodeSent(hex("1B 45 56 61 70 7A 65 61 74 64"));
    // Without the acknowledge, 1B 43 must not be taken for a two-byte page count.
    auto frames = decoder.decodeSent(hex("1B 43 4C 00"));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].name, "Clear Screen");

    EXPECT_TRUE(decoder.decodeSent(hex("1B 42")).empty());
    EXPECT_EQ(decoder.decodeReceived(hex("4E")).name, "Old module");
    frames = decoder.decodeSent(hex("4C 01"));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].name, "Backlight");
    // The frame joins the two bytes held from before the reply with the two that came after it.
    EXPECT_EQ(frames[0].bytes, hex("1B 42 4C 01"));
}

TEST(TrafficDecoder, RepliesReadInTheLightOfTheQuery) {
    TrafficDecoder decoder;
    decoder.decodeSent(hex("1B 49 44"));
    // The reply has no header that names it; the query sent before tells how to read it. Of the
    // three bytes, the middle one is the character.
    EXPECT_EQ(decoder.decodeReceived(hex("41 42 43")).detail, "character \"B\"");
    decoder.decodeSent(hex("1B 52 46"));
    // Low byte first: 00 04 is 0x0400 = 1024.
    EXPECT_EQ(decoder.decodeReceived(hex("00 04")).detail, "1024 bytes");
    // A query is used up by its reply, so one more byte has no question to belong to.
    EXPECT_EQ(decoder.decodeReceived(hex("55")).detail, "unasked");
}

TEST(TrafficDecoder, ChunksDoNotChangeTheFrames) {
    // Holds a fixed packet, text, a back space, a string, and a file refused for its size of 7
    // with one dropped byte after it. It ends on a complete packet, so neither decoder needs a
    // flush.
    const Bytes stream = hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00 54 41 08 1B 50 52 41 00 "
                             "1B 42 44 00 00 00 00 02 42 4D 07 00 00 00 01 1B 43 4C 00");
    TrafficDecoder whole;
    TrafficDecoder bytewise;
    const auto expected = whole.decodeSent(stream);
    std::vector<DecodedFrame> got;
    // One byte at a time puts a cut at every place in the stream, also inside a number, a string
    // and the file's size field.
    for (std::uint8_t b : stream)
        for (auto& f : bytewise.decodeSent(std::span(&b, 1)))
            got.push_back(f);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, expected[i].name);
        EXPECT_EQ(got[i].bytes, expected[i].bytes);
    }
}

TEST(TrafficDecoder, UnknownCodesAndEndlessStringsStayBounded) {
    TrafficDecoder decoder;
    EXPECT_EQ(decoder.decodeSent(hex("1B 5A 5A")).at(0).name, "(unknown command)");
    decoder.decodeSent(hex("1B 50 52"));
    // No 00 comes, so the string stays open and no frame is returned, however much arrives.
    const Bytes endless(100000, 0x41);
    EXPECT_TRUE(decoder.decodeSent(endless).empty());
    const auto frames = decoder.decodeSent(hex("00"));
    ASSERT_EQ(frames.size(), 1u);
    // The kept bytes stop at the limit while the count goes on: 3 for the command, 100000 letters
    // and the closing 00 are 100004.
    EXPECT_EQ(frames[0].bytes.size(), TrafficDecoder::kMaxFrameBytes);
    EXPECT_NE(frames[0].detail.find("100004 bytes in all"), std::string::npos);
}

} // namespace
} // namespace velno
