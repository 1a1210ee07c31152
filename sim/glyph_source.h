#pragma once

#include "protocol/character_width.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velno::sim {

// The four size classes of the module's fonts: cell width x height in pixels of a narrow
// character. Font size codes 0 and 1 are 5 x 16, 2 to 5 are 8 x 16, 6 and 7 are 12 x 24, and 8
// (and any higher code) is 24 x 48.
enum class FontSize { Small5x16, Medium8x16, Large12x24, Huge24x48 };

struct CellSize {
    int width;
    int height;
};

CellSize cellSize(FontSize size);
FontSize fontSizeFromCode(int code);

// A character's bitmap: exactly one cell high, one cell wide (two for a wide character); one
// byte per pixel, rows top down, 1 where the character is inked.
struct Glyph {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;

    bool at(int x, int y) const { return bits[static_cast<size_t>(y * width + x)] != 0; }
    // One past the rightmost inked column; 0 for a blank glyph.
    int inkWidth() const;
};

// Where the module's text gets its glyphs. The returned reference stays valid until the next
// call on the same source.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual const Glyph& glyph(char32_t codePoint, FontSize size) const = 0;
};

} // namespace velno::sim
