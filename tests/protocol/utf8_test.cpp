// The one UTF-8 rule: the shortest form of a code point up to U+10FFFF that is no surrogate.
#include "protocol/utf8.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

TEST(Utf8, ReadsTheShortestFormsOnly) {
    struct Case {
        std::string_view text;
        std::size_t length; // 0: not valid
        char32_t codePoint;
    };
    const Case cases[] = {
        {"A", 1, U'A'},
        {"\xC2\xA9", 2, 0xA9},
        {"\xEA\xB5\xB4", 3, 0xAD74}, // 굴
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC0\x80", 0, 0},         // overlong
        {"\xE0\x80\x80", 0, 0},     // overlong
        {"\xED\xA0\x80", 0, 0},     // surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // past U+10FFFF
        {"\xEA\xB5", 0, 0},         // cut short
        {"\xEA"
         "A\xB4",
         0, 0}, // not a continuation
        {"\x80", 0, 0},
        {"\xFF", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        char32_t codePoint = 0;
        EXPECT_EQ(readUtf8(c.text, codePoint), c.length) << testing::PrintToString(c.text);
        if (c.length) {
            EXPECT_EQ(codePoint, c.codePoint);
        }
    }
}

TEST(Utf8, WritesWhatItReads) {
    for (char32_t c : {U'\0', U'A', char32_t(0x7FF), char32_t(0x800), char32_t(0xFFFF),
                       char32_t(0x10000), char32_t(0x10FFFF)}) {
        std::string text;
        appendUtf8(text, c);
        char32_t back = 0;
        EXPECT_EQ(readUtf8(text, back), text.size());
        EXPECT_EQ(back, c);
    }
}

} // namespace
} // namespace velno
