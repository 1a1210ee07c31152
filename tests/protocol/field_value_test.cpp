/*
 * Checks how text typed into a field becomes an integer for a given kind of argument, or which
 * fault is reported when it cannot. A table of cases runs through convertField, one test per row;
 * two further tests look at the parser's own limits, which apply before any kind is known, and at
 * the wording of the range hints.
 */
#include "protocol/field_value.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

// One row of the table. An expected value of nullopt marks a row that must be refused, and error
// then names the fault; in rows that succeed, error is only a filler.
struct FieldCase {
    const char* text;
    ArgKind kind;
    std::optional<int> expected;
    FieldError error;
};

// The fixture has no state of its own; it exists to hand each row to the TEST_P body through
// GetParam.
class FieldConversion : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldConversion, ConvertsOrNamesTheFault) {
    const FieldCase& c = GetParam();
    const FieldValueResult result = convertField(c.text, c.kind);
    EXPECT_EQ(result.value, c.expected) << '"' << c.text << '"';
    // The error is compared for refused rows only, because the filler in the other rows says
    // nothing about what the result should hold.
    if (!c.expected) {
        EXPECT_EQ(result.error, c.error) << '"' << c.text << '"';
    }
}

// Each row becomes a test of its own, numbered by its position, so inserting a row shifts the
// numbers of those after it. Rounding comes before the range check: 32767.4 becomes 32767 and is
// accepted, while 32767.5 goes to the even 32768 and is refused. Ties work the same below zero,
// where -1.5 and -2.5 both give -2.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldConversion,
    testing::Values(
        // Halves go to the even neighbour; other fractions to the nearest.
        FieldCase{"7.5", ArgKind::Word, 8, {}}, FieldCase{"6.5", ArgKind::Word, 6, {}},
        FieldCase{"2.5", ArgKind::Word, 2, {}}, FieldCase{"3.5", ArgKind::Word, 4, {}},
        FieldCase{"2.51", ArgKind::Word, 3, {}}, FieldCase{"2.4999", ArgKind::Word, 2, {}},
        FieldCase{"-2.5", ArgKind::SignedOffset, -2, {}},
        FieldCase{"-1.5", ArgKind::SignedOffset, -2, {}}, FieldCase{".5", ArgKind::Word, 0, {}},
        FieldCase{"5.", ArgKind::Word, 5, {}},
        // Blanks around the number are ignored; a sign is allowed.
        FieldCase{" 12 ", ArgKind::Word, 12, {}}, FieldCase{"\t+12", ArgKind::Byte, 12, {}},
        FieldCase{"-0", ArgKind::Word, 0, {}}, FieldCase{"0012", ArgKind::Byte, 12, {}},
        // Range edges of every kind.
        FieldCase{"0", ArgKind::Word, 0, {}}, FieldCase{"32767", ArgKind::Word, 32767, {}},
        FieldCase{"32767.4", ArgKind::Word, 32767, {}}, FieldCase{"255", ArgKind::Byte, 255, {}},
        FieldCase{"-128", ArgKind::SignedOffset, -128, {}},
        FieldCase{"127", ArgKind::SignedOffset, 127, {}}, FieldCase{"1", ArgKind::Flag, 1, {}},
        FieldCase{"200", ArgKind::Contrast, 200, {}}, FieldCase{"500", ArgKind::Contrast, 500, {}},
        // Faults: nothing may be sent for these.
        FieldCase{"", ArgKind::Word, std::nullopt, FieldError::Empty},
        FieldCase{"   ", ArgKind::Byte, std::nullopt, FieldError::Empty},
        FieldCase{"abc", ArgKind::Word, std::nullopt, FieldError::NotANumber},
        FieldCase{"1 2", ArgKind::Word, std::nullopt, FieldError::NotANumber},
        FieldCase{"1e3", ArgKind::Word, std::nullopt, FieldError::NotANumber},
        FieldCase{"0x10", ArgKind::Word, std::nullopt, FieldError::NotANumber},
        FieldCase{"-", ArgKind::Word, std::nullopt, FieldError::NotANumber},
        FieldCase{".", ArgKind::Word, std::nullopt, FieldError::NotANumber},
        FieldCase{"1.2.3", ArgKind::Word, std::nullopt, FieldError::NotANumber},
        FieldCase{"-1", ArgKind::Word, std::nullopt, FieldError::OutOfRange},
        FieldCase{"32768", ArgKind::Word, std::nullopt, FieldError::OutOfRange},
        FieldCase{"32767.5", ArgKind::Word, std::nullopt, FieldError::OutOfRange},
        FieldCase{"99999999999999999999", ArgKind::Word, std::nullopt, FieldError::OutOfRange},
        FieldCase{"256", ArgKind::Byte, std::nullopt, FieldError::OutOfRange},
        FieldCase{"-129", ArgKind::SignedOffset, std::nullopt, FieldError::OutOfRange},
        FieldCase{"128", ArgKind::SignedOffset, std::nullopt, FieldError::OutOfRange},
        FieldCase{"2", ArgKind::Flag, std::nullopt, FieldError::OutOfRange},
        FieldCase{"199", ArgKind::Contrast, std::nullopt, FieldError::OutOfRange}));

// Without a kind the parser accepts the full signed 16-bit range. The kind narrows it afterwards:
// -32768 is a value here, though a Word refuses even -1.
TEST(FieldValue, SignedSixteenBitLimitsBeforeTheKind) {
    EXPECT_EQ(parseFieldValue("-32768").value, -32768);
    EXPECT_EQ(parseFieldValue("32767").value, 32767);
    EXPECT_FALSE(parseFieldValue("-32769").ok());
    EXPECT_FALSE(parseFieldValue("32768").ok());
}

// The whole sentence is compared, so a change of wording fails as well as a change of limits. The
// limits named are the same edges the table accepts, including 32767 for a Word, not 65535.
TEST(FieldValue, HintNamesTheRange) {
    EXPECT_EQ(rangeHint(ArgKind::Byte), "enter a whole number from 0 to 255");
    EXPECT_EQ(rangeHint(ArgKind::Word), "enter a whole number from 0 to 32767");
    EXPECT_EQ(rangeHint(ArgKind::SignedOffset), "enter a whole number from -128 to 127");
}

} // namespace
} // namespace velno
