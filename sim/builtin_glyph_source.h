#pragma once

#include "sim/glyph_source.h"

#include <array>

namespace velno::sim {

// The model's own glyphs, so that it draws text without any font machinery: a 5 x 7 ASCII
// font scaled into the cell of each size class, and an outlined box for every other character
// (two cells wide for a wide one).
class BuiltinGlyphSource : public GlyphSource {
public:
    BuiltinGlyphSource();
    const Glyph& glyph(char32_t codePoint, FontSize size) const override;

private:
    static Glyph make(char32_t codePoint, FontSize size);
    // Printable ASCII of every size, then the narrow and the wide box of every size.
    std::array<std::array<Glyph, 97>, 4> glyphs_;
};

} // namespace velno::sim
