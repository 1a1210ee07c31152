#pragma once

#include "sim/glyph_source.h"

#include <QString>

#include <cstdint>
#include <unordered_map>

namespace velno::sim {

// Glyphs from a real font, so that Hangul shows as Hangul: NanumGothic when it is installed,
// otherwise any font that writes Korean, otherwise the application font. Each character is
// drawn without anti-aliasing into its cell (narrow characters squeezed to the cell's width)
// and kept; the cache is emptied when it grows past a few thousand glyphs. Needs a
// QGuiApplication.
class QtGlyphSource : public GlyphSource {
public:
    QtGlyphSource();
    const Glyph& glyph(char32_t codePoint, FontSize size) const override;
    QString family() const { return family_; }

    static QString chooseFamily();

private:
    Glyph render(char32_t codePoint, FontSize size) const;

    QString family_;
    mutable std::unordered_map<std::uint64_t, Glyph> cache_;
};

} // namespace velno::sim
