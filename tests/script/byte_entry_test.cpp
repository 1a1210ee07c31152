/*
 * Checks how a typed line of hex or quoted text becomes bytes, and how a faulty one is refused
 * with a column and a message. The good and bad entries come from a table that the command script
 * tests read as well, so both ways of typing bytes are held to one set of rules. Writing bytes out
 * as hex text is checked against the same parser.
 */
#include "script/byte_entry.h"
#include "testing/hex.h"
#include "testing/typed_entries.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using testing::hex;

// An entry whose wire is null must be refused. A refusal leaves no bytes behind, not even those
// read before the fault, and why is a fragment of the message, not its full text.
TEST(ByteEntry, AnEntryGivesTheBytesTypedOrIsRefusedAtItsColumn) {
    for (const testing::TypedEntry& c : testing::typedEntries()) {
        const ByteEntry entry = parseByteEntry(c.entry);
        if (c.wire) {
            ASSERT_TRUE(entry.ok()) << c.entry << ": " << entry.error->message;
            EXPECT_EQ(toHex(entry.bytes), toHex(hex(c.wire))) << c.entry;
            continue;
        }
        ASSERT_FALSE(entry.ok()) << c.entry << " gave " << toHex(entry.bytes);
        EXPECT_TRUE(entry.bytes.empty()) << c.entry;
        EXPECT_EQ(entry.error->column, c.column) << c.entry << ": " << entry.error->message;
        EXPECT_NE(entry.error->message.find(c.why), std::string::npos)
            << c.entry << ": " << entry.error->message;
    }
}

// Columns start at 1 and count the opening quote, so the FF after "A is at column 3. An entry of
// nothing but blanks is reported at column 1, not after the blanks.
TEST(ByteEntry, TextThatIsNotUtf8OrNothingAtAllIsRefused) {
    const struct {
        std::string entry;
        int column;
        const char* why;
    } cases[] = {
        {"\"A\xFF\"", 3, "expected UTF-8 text"},    // the byte itself, where \xFF would be meant
        {"\"\xC7\xD1\"", 2, "expected UTF-8 text"}, // code page 949 bytes typed as they are
        {"", 1, "expected bytes"},
        {" \t ", 1, "expected bytes"},
    };
    for (const auto& c : cases) {
        const ByteEntry entry = parseByteEntry(c.entry);
        ASSERT_FALSE(entry.ok()) << c.entry;
        EXPECT_EQ(entry.error->column, c.column) << c.entry;
        EXPECT_NE(entry.error->message.find(c.why), std::string::npos) << entry.error->message;
    }
}

TEST(ByteEntry, TheHexTextOfAnyBytesReadsBackToThem) {
    Bytes all;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<std::uint8_t>(b));
    const ByteEntry entry = parseByteEntry(byteEntryText(all));
    ASSERT_TRUE(entry.ok());
    EXPECT_EQ(entry.bytes, all);
}

} // namespace
} // namespace velno
