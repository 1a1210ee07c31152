/*
 * Turns a character into a bitmap of one byte per pixel, 0 or 1. The constructor settles the font
 * family once; glyph() then answers from the cache and calls render() only for a character and
 * size it does not hold. The cache is filled even through const calls.
 */
#include "sim/qt_glyph_source.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace velno::sim {

namespace {
constexpr size_t kCacheLimit = 4096;
}

QtGlyphSource::QtGlyphSource() : family_(chooseFamily()) {}

QString QtGlyphSource::chooseFamily() {
    const QStringList families = QFontDatabase::families();
    if (families.contains(QStringLiteral("NanumGothic")))
        return QStringLiteral("NanumGothic");
    for (const QString& family : families) {
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean))
            return family;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

const Glyph& QtGlyphSource::glyph(char32_t codePoint, FontSize size) const {
    // The size takes the low 8 bits and the character the bits above: U+AC00 with size value 1
    // gives 0xAC0001.
    const std::uint64_t key =
        static_cast<std::uint64_t>(codePoint) << 8 | static_cast<std::uint64_t>(size);
    if (const auto it = cache_.find(key); it != cache_.end())
        return it->second;
    // Clearing ends every reference handed out earlier, so a caller must be done with one glyph
    // before asking for the next.
    if (cache_.size() >= kCacheLimit)
        cache_.clear();
    return cache_.emplace(key, render(codePoint, size)).first->second;
}

Glyph QtGlyphSource::render(char32_t codePoint, FontSize size) const {
    const CellSize cell = cellSize(size);
    Glyph g;
    g.width = cell.width * (isWideCharacter(codePoint) ? 2 : 1);
    g.height = cell.height;
    g.bits.assign(static_cast<size_t>(g.width * g.height), 0);

    QImage image(g.width, g.height, QImage::Format_Grayscale8);
    image.fill(0);
    QFont font(family_);
    font.setPixelSize(std::max(8, cell.height * 7 / 8));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(font);
    const QString text = QString::fromUcs4(&codePoint, 1);
    const int advance = std::max(1, metrics.horizontalAdvance(text));
    // An advance of 20 in a cell 16 wide gives 0.8; narrower text keeps its scale and is centred
    // by left.
    const double squeeze = advance > g.width ? static_cast<double>(g.width) / advance : 1.0;
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const double left = (g.width - advance * squeeze) / 2.0;
        const int baseline = (g.height - metrics.height()) / 2 + metrics.ascent();
        painter.translate(left, 0);
        painter.scale(squeeze, 1.0);
        painter.drawText(QPointF(0, baseline), text);
    }
    for (int y = 0; y < g.height; ++y) {
        // QImage pads its rows to 4 bytes while bits has no padding, so each row is fetched by
        // itself.
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < g.width; ++x)
            g.bits[static_cast<size_t>(y * g.width + x)] = row[x] > 127 ? 1 : 0;
    }
    return g;
}

} // namespace velno::sim
