/*
 * Turns a typed entry into bytes, either as hex or as text with escapes, and checks that a faulty
 * one gives no bytes but a message with a column. The way back, from bytes to an entry, is checked
 * by parsing what byteEntryText writes.
 */
#include "script/byte_entry.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using testing::hex;

// Quotes force text, and without them an entry is hex only if its words read as hex. Hex may run
// together, carry 0x, and mix cases.
TEST(ByteEntry, HexAndTextGiveTheBytesTyped) {
    const struct {
        const char* entry;
        const char* bytes;
    } cases[] = {
        {"1B 43 4C 00", "1B 43 4C 00"},
        {"1b434c00", "1B 43 4C 00"},
        {"  0x1B 0X43\t4c00  ", "1B 43 4C 00"},
        {"\"AT\\r\\n\"", "41 54 0D 0A"},
        {"\"a \\\"q\\\" \\\\ \\t\\x1b\\xFF\"", "61 20 22 71 22 20 5C 20 09 1B FF"},
        {"\"1B\"", "31 42"},         // quoted: text even when it reads as hex
        {"AT\\r\\n", "41 54 0D 0A"}, // a word that is not hex: the entry is text
        {"hello world", "68 65 6C 6C 6F 20 77 6F 72 6C 64"},
        {"\"한\"", "C7 D1"}, // the module's code page
        {"\"\"", ""},
    };
    for (const auto& c : cases) {
        const ByteEntry entry = parseByteEntry(c.entry);
        // The error exists only on failure, and the message after << is evaluated only then.
        ASSERT_TRUE(entry.ok()) << c.entry << ": " << entry.error->message;
        EXPECT_EQ(toHex(entry.bytes), toHex(hex(c.bytes))) << c.entry;
    }
}

TEST(ByteEntry, AMalformedEntryGivesNoBytesAndTheColumnOfTheFault) {
    // Columns start at 1. In the row with the Hangul letter the quote is column 1, the letter 2
    // and the backslash 3, though the letter takes three bytes in UTF-8.
    const struct {
        const char* entry;
        int column;
        const char* message;
    } cases[] = {
        {"1B 4", 4, "'4' has an odd number of hex digits"},
        {"1B 434C0", 4, "'434C0' has an odd number of hex digits"},
        {"\"A\\xZ1\"", 3, "expected two hex digits after \\x"},
        {"AB\\x4", 3, "expected two hex digits after \\x"},
        {"\"한\\q\"", 3, "after the backslash"}, // columns count characters, not bytes
        {"\"AT", 1, "closing \""},
        {"\"AT\" 00", 6, "expected the end of the entry"},
        {"", 1, "expected bytes"},
        {"   ", 1, "expected bytes"},
        {"\"a😀\"", 3, "code page 949"}, // not in the code page
    };
    for (const auto& c : cases) {
        const ByteEntry entry = parseByteEntry(c.entry);
        ASSERT_FALSE(entry.ok()) << c.entry;
        EXPECT_TRUE(entry.bytes.empty()) << c.entry;
        EXPECT_EQ(entry.error->column, c.column) << c.entry << ": " << entry.error->message;
        EXPECT_NE(entry.error->message.find(c.message), std::string::npos)
            << c.entry << ": " << entry.error->message;
    }
}

TEST(ByteEntry, TheHexTextOfAnyBytesReadsBackToThem) {
    Bytes all;
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would never end.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<std::uint8_t>(b));
    const ByteEntry entry = parseByteEntry(byteEntryText(all));
    ASSERT_TRUE(entry.ok());
    EXPECT_EQ(entry.bytes, all);
}

} // namespace
} // namespace velno
