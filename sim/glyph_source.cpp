#include "sim/glyph_source.h"

namespace velno::sim {

CellSize cellSize(FontSize size) {
    switch (size) {
    case FontSize::Small5x16:
        return {5, 16};
    case FontSize::Medium8x16:
        return {8, 16};
    case FontSize::Large12x24:
        return {12, 24};
    case FontSize::Huge24x48:
        return {24, 48};
    }
    return {8, 16};
}

FontSize fontSizeFromCode(int code) {
    if (code <= 1)
        return FontSize::Small5x16;
    if (code <= 5)
        return FontSize::Medium8x16;
    if (code <= 7)
        return FontSize::Large12x24;
    return FontSize::Huge24x48;
}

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

int Glyph::inkWidth() const {
    int ink = 0;
    for (int y = 0; y < height; ++y)
        for (int x = ink; x < width; ++x)
            if (at(x, y))
                ink = x + 1;
    return ink;
}

} // namespace velno::sim
