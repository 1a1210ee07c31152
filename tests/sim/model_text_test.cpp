#include "protocol/command_encoder.h"
#include "protocol/text_codec.h"
#include "sim/module_model.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

using test::hex;
using test::operator+;
using test::text;

// Records what the model asks for and answers with a full cell, so placement is easy to see.
class RecordingGlyphs : public GlyphSource {
public:
    const Glyph& glyph(char32_t c, FontSize size) const override {
        asked.push_back(c);
        const CellSize cell = cellSize(size);
        g_.width = cell.width * (isWideCharacter(c) ? 2 : 1);
        g_.height = cell.height;
        g_.bits.assign(static_cast<size_t>(g_.width * g_.height), 1);
        return g_;
    }
    mutable std::u32string asked;

private:
    mutable Glyph g_;
};

// Bounding box of the set pixels.
struct Box {
    int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
};
Box bounds(const MonoLayer& layer) {
    Box b;
    for (const auto& p : test::setPixels(layer)) {
        b.x1 = std::min(b.x1, p.x);
        b.y1 = std::min(b.y1, p.y);
        b.x2 = std::max(b.x2, p.x);
        b.y2 = std::max(b.y2, p.y);
    }
    return b;
}

TEST(ModelText, PrintDrawsOnTheTextLayerAtTheCursorAndAdvances) {
    ModuleModel model;
    model.feed(hex("1B 4C 4F 05 05") + text("A"));
    // 8 x 16 cells at power-on: column 5, row 5 is pixel 40, 80.
    const Box b = bounds(model.layer(1));
    EXPECT_GE(b.x1, 40);
    EXPECT_LE(b.x2, 47);
    EXPECT_GE(b.y1, 80);
    EXPECT_LE(b.y2, 95);
    EXPECT_EQ(model.cursorX(), 48);
    EXPECT_EQ(model.layer(2).count(), 0);
    // The built-in 'A' has its apex in the middle column of the 5 x 7 design.
    const BuiltinGlyphSource builtin;
    const Glyph& a = builtin.glyph('A', FontSize::Medium8x16);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            EXPECT_EQ(model.layer(1).pixel(40 + x, 80 + y), a.at(x, y)) << x << "," << y;
}

TEST(ModelText, LineBreaksWrapAndBackSpace) {
    RecordingGlyphs glyphs;
    ModuleModel model(&glyphs);
    model.feed(text("AB\r\nC"));
    EXPECT_EQ(model.cursorX(), 8);
    EXPECT_EQ(model.cursorY(), 16);
    model.feed(Bytes{8});
    EXPECT_EQ(model.cursorX(), 0);
    EXPECT_FALSE(model.layer(1).pixel(3, 20)); // the C is gone
    EXPECT_TRUE(model.layer(1).pixel(12, 5));  // the B is not
    // Offsets add space between characters and lines; a full line wraps.
    model.feed(cmd::offset(2, 4) + cmd::locate(0, 0) + Bytes(33, 'x'));
    EXPECT_EQ(model.cursorY(), 20);
    EXPECT_EQ(model.cursorX(), 10);
}

TEST(ModelText, TextScrollsUpAtTheBottom) {
    RecordingGlyphs glyphs;
    ModuleModel model(&glyphs);
    model.feed(text("T") + cmd::locate(0, 14) + text("B\n"));
    EXPECT_EQ(model.cursorY(), 224);
    EXPECT_TRUE(model.layer(1).pixel(0, 208)); // "B" moved up one row
    EXPECT_FALSE(model.layer(1).pixel(0, 224));
    EXPECT_FALSE(model.layer(1).pixel(0, 0)); // "T" scrolled away
}

TEST(ModelText, HangulIsDecodedFromCodePage949EvenWhenSplit) {
    RecordingGlyphs glyphs;
    ModuleModel model(&glyphs);
    const Bytes bytes = encodeCp949("가A한").bytes; // B0 A1 41 C7 D1
    ASSERT_EQ(bytes.size(), 5u);
    for (std::uint8_t b : bytes)
        model.feed(&b, 1);
    EXPECT_EQ(glyphs.asked, U"가A한");
    EXPECT_EQ(model.cursorX(), 16 + 8 + 16); // Hangul takes two cells
    // A lead byte cut off by ESC prints one replacement character and the command still runs.
    glyphs.asked.clear();
    model.feed(hex("B0 1B 50 53 01 00 01 00"));
    EXPECT_EQ(glyphs.asked, U"\uFFFD");
    EXPECT_TRUE(model.layer(2).pixel(1, 1));
}

TEST(ModelText, GprintDrawsAtTheGraphicPositionOnTheGraphicLayer) {
    RecordingGlyphs glyphs;
    ModuleModel model(&glyphs);
    model.feed(hex("1B 47 4C 32 00 32 00") + hex("1B 50 52") + text("AB") + Bytes{0});
    const Box b = bounds(model.layer(2));
    EXPECT_EQ(b.x1, 50);
    EXPECT_EQ(b.y1, 50);
    EXPECT_EQ(b.x2, 65);
    EXPECT_EQ(b.y2, 65);
    EXPECT_EQ(model.graphicX(), 66);
    EXPECT_EQ(model.layer(1).count(), 0);
    EXPECT_EQ(glyphs.asked, U"AB");
}

TEST(ModelText, GprintIsTransparentAndDprintOpaque) {
    ModuleModel model;
    model.feed(cmd::boxFill(0, 0, 100, 40, 0));
    model.feed(cmd::gLocate(0, 0) + cmd::color(0) + hex("1B 50 52") + text("I") + Bytes{0});
    EXPECT_TRUE(model.layer(2).pixel(0, 0)); // GPRINT leaves the background alone
    model.feed(cmd::gLocate(0, 20) + cmd::color(1) + hex("1B 44 52") + text(" ") + Bytes{0});
    EXPECT_FALSE(model.layer(2).pixel(3, 25)); // DPRINT clears its cell
    EXPECT_TRUE(model.layer(2).pixel(8, 25));
}

TEST(ModelText, StylesAndSizes) {
    ModuleModel plain;
    ModuleModel styled;
    plain.feed(text("I"));
    styled.feed(cmd::fontStyle(2, true, false) + text("I"));
    // Inverse: every pixel of the cell flipped; bold adds a column, then inversion removes it.
    int differ = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            differ += plain.layer(1).pixel(x, y) != styled.layer(1).pixel(x, y);
    EXPECT_GT(differ, 100);

    ModuleModel underline;
    underline.feed(cmd::fontStyle(0, false, true) + text(" "));
    for (int x = 0; x < 8; ++x)
        EXPECT_TRUE(underline.layer(1).pixel(x, 15)) << x;

    RecordingGlyphs glyphs;
    ModuleModel sized(&glyphs);
    sized.feed(hex("1B 46 4F 08 00") + text("W") + hex("1B 46 4F 00 00") + text("W"));
    EXPECT_EQ(sized.cursorX(), 24 + 5);
    EXPECT_TRUE(sized.layer(1).pixel(23, 47));
}

TEST(ModelText, VariableWidthFollowsTheInk) {
    ModuleModel model;
    model.feed(cmd::font(4, 1) + text("i"));
    const int narrow = model.cursorX();
    model.feed(cmd::locate(0, 1) + text("W"));
    EXPECT_LT(narrow, model.cursorX());
    EXPECT_LT(narrow, 8);
}

} // namespace
} // namespace velno::sim
