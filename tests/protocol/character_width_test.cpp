// The columns text takes in a terminal, where the command listing pads its Korean headings.
#include "protocol/character_width.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

TEST(CharacterWidth, HangulTakesTwoColumnsItsJoiningLettersNone) {
    const struct {
        std::string_view text;
        int columns;
    } cases[] = {
        {"", 0},
        {"CAPTION", 7},
        {"캡션", 4},                     // two syllables, six bytes
        {"인수 (이름)", 11},             // Hangul, blanks and brackets
        {"\xE1\x84\x80\xE1\x85\xA1", 2}, // ᄀ + ᅡ: a leading consonant and its vowel
        {"e\xCC\x81", 1},                // e and a combining acute accent
        {"\xEF\xBC\xA1", 2},             // Ａ, full-width
        {"\xFF\xFE\x41", 3},             // bytes that start no sequence: one column each
        {"\xEA\xB5", 2},                 // a sequence cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayWidth(c.text), c.columns) << ::testing::PrintToString(c.text);
}

} // namespace
} // namespace velno
