#include "protocol/character_width.h"

#include "protocol/utf8.h"

namespace velno {

bool isWideCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || // Hangul Jamo leading consonants
           (c >= 0x2E80 && c <= 0x303E) || // CJK radicals, punctuation
           (c >= 0x3041 && c <= 0x33FF) || // kana, compatibility Jamo, CJK symbols
           (c >= 0x3400 && c <= 0x4DBF) || // CJK extension A
           (c >= 0x4E00 && c <= 0x9FFF) || // CJK ideographs
           (c >= 0xA960 && c <= 0xA97F) || // Hangul Jamo extended A
           (c >= 0xAC00 && c <= 0xD7A3) || // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) || // CJK compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) || // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFF60) || // full-width forms
           (c >= 0xFFE0 && c <= 0xFFE6);
}

namespace {

bool takesNoColumn(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || // combining diacritical marks
           (c >= 0x1160 && c <= 0x11FF) || // Hangul Jamo vowels and final consonants
           (c >= 0xD7B0 && c <= 0xD7FF);   // Hangul Jamo extended B
}

} // namespace

int displayWidth(std::string_view utf8) {
    int width = 0;
    while (!utf8.empty()) {
        char32_t c = 0;
        std::size_t length = readUtf8(utf8, c);
        if (length == 0) {
            length = 1;
            width += 1;
        } else if (isWideCharacter(c)) {
            width += 2;
        } else if (!takesNoColumn(c)) {
            width += 1;
        }
        utf8.remove_prefix(length);
    }
    return width;
}

} // namespace velno
