/*
 * Feeds command bytes, written as hex or built by the encoder, to a ModuleModel and checks the
 * pixels that come out on its layers, mostly layer 2, where a new model draws its figures. A test
 * makes its own model, so pen, colour and position start from the defaults, and within a test the
 * order of the feeds matters because those settings persist. The last test leaves the command
 * stream out: it drives LayerPainter directly and compares it, bit for bit, with two plain
 * reference walks that put the pen on point after point.
 */
#include "protocol/command_encoder.h"
#include "sim/layer_painter.h"
#include "sim/module_model.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace velno::sim {
namespace {

using test::hex;
using test::setPixels;
using test::operator+;

TEST(ModelDrawing, LineWithTheGraphicPageDefaultsRunsFromEndToEnd) {
    ModuleModel model;
    // Coordinates travel as 16 bits, low byte first: 1E 00 is 30, 0A 00 is 10, 2C 01 is 300 and C8
    // 00 is 200.
    model.feed(hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00"));
    const MonoLayer& graphic = model.layer(2);
    EXPECT_TRUE(graphic.pixel(30, 10));
    EXPECT_TRUE(graphic.pixel(300, 200));
    // X is the long axis: one pixel in every column from 30 to 300, each on the ideal line.
    const auto pixels = setPixels(graphic);
    // Both ends are drawn, so the columns number 300 - 30 + 1 = 271.
    ASSERT_EQ(pixels.size(), 271u);
    std::vector<int> perColumn(MonoLayer::kWidth, 0);
    for (const auto& p : pixels) {
        ++perColumn[static_cast<size_t>(p.x)];
        // The line climbs 190 rows over 270 columns. The nearest row is at most 0.5 from the ideal
        // height; the extra 0.01 absorbs floating-point error.
        const double ideal = 10.0 + (p.x - 30) * 190.0 / 270.0;
        EXPECT_LE(std::abs(p.y - ideal), 0.51) << p.x << "," << p.y;
    }
    for (int x = 30; x <= 300; ++x)
        EXPECT_EQ(perColumn[static_cast<size_t>(x)], 1) << x;
    EXPECT_EQ(model.layer(1).count(), 0);
    EXPECT_EQ(model.layer(3).count(), 0);
    // The end of the line becomes the graphic position, which is what a following LineTo starts
    // from.
    EXPECT_EQ(model.graphicX(), 300);
    EXPECT_EQ(model.graphicY(), 200);
}

TEST(ModelDrawing, LineToStartsAtTheGraphicPosition) {
    ModuleModel model;
    model.feed(cmd::gLocate(10, 20));
    model.feed(cmd::lineTo(10, 30));
    model.feed(cmd::lineTo(15, 30));
    const auto pixels = setPixels(model.layer(2));
    // The first line covers rows 20 to 30, which is 11 pixels. The second shares the pixel 10,30
    // with it and adds x 11 to 15, which is 5.
    EXPECT_EQ(pixels.size(), 11u + 5u);
    EXPECT_TRUE(model.layer(2).pixel(10, 20));
    EXPECT_TRUE(model.layer(2).pixel(15, 30));
}

TEST(ModelDrawing, BoxOutlineWithTheDefaults) {
    ModuleModel model;
    model.feed(hex("1B 42 58 5A 00 28 00 22 01 B4 00"));
    const MonoLayer& g = model.layer(2);
    for (auto [x, y] : {std::pair{90, 40}, {290, 40}, {90, 180}, {290, 180}, {190, 40}, {90, 110}})
        EXPECT_TRUE(g.pixel(x, y)) << x << "," << y;
    EXPECT_FALSE(g.pixel(91, 41));
    EXPECT_FALSE(g.pixel(190, 110));
    // The rows at y 40 and 180 hold 201 pixels each with their corners; the columns between them
    // add 180 - 40 - 1 = 139 each.
    EXPECT_EQ(g.count(), 2 * 201 + 2 * 139);
}

struct FillCase {
    int colour;
    int logic;
    bool wasSet;   // the result where the pixel was set before
    bool wasClear; // the result where it was clear
};

TEST(ModelDrawing, BoxFillCombinesWithEachLogic) {
    // The columns are colour, logic, result on a set pixel, result on a clear one. They spell out
    // logic 0 as OR, 1 as AND, 2 as XOR and 3 as replace. Colour 0 is what separates replace from
    // OR: it clears under 3 and changes nothing under 0.
    const FillCase cases[] = {
        {1, 0, true, true},  {1, 1, true, false},  {1, 2, false, true}, {1, 3, true, true},
        {0, 0, true, false}, {0, 1, false, false}, {0, 2, true, false}, {0, 3, false, false},
    };
    for (const FillCase& c : cases) {
        ModuleModel model;
        // Left half of the box area set beforehand.
        model.feed(cmd::boxFill(0, 0, 49, 99, 3));
        // The colour changes after the setup fill, which needs the default colour to set its
        // pixels. Swapped, the colour 0 cases would start from an empty layer.
        model.feed(cmd::color(static_cast<std::uint8_t>(c.colour)));
        model.feed(test::hex("1B 42 46 14 00 0A 00 50 00 28 00") +
                   Bytes{static_cast<std::uint8_t>(c.logic)}); // 20,10 .. 80,40
        const MonoLayer& g = model.layer(2);
        // The box spans x 20 to 80 and the prepared area ends at x 49, so x 30 samples the part
        // that was set and x 60 the part that was clear.
        EXPECT_EQ(g.pixel(30, 20), c.wasSet) << "colour " << c.colour << " logic " << c.logic;
        EXPECT_EQ(g.pixel(60, 20), c.wasClear) << "colour " << c.colour << " logic " << c.logic;
        // Corners are inside; the box does not reach beyond them.
        EXPECT_EQ(g.pixel(80, 40), c.wasClear) << c.logic;
        EXPECT_FALSE(g.pixel(81, 20));
        EXPECT_FALSE(g.pixel(60, 41));
        EXPECT_TRUE(g.pixel(10, 50)); // the earlier fill outside the box is untouched
    }
}

TEST(ModelDrawing, BoxClearClearsItsRectangleOnly) {
    ModuleModel model;
    model.feed(cmd::boxFill(0, 0, 319, 239, 0));
    model.feed(hex("1B 42 43 5A 00 28 00 22 01 B4 00"));
    const MonoLayer& g = model.layer(2);
    EXPECT_FALSE(g.pixel(90, 40));
    EXPECT_FALSE(g.pixel(290, 180));
    EXPECT_TRUE(g.pixel(89, 40));
    EXPECT_TRUE(g.pixel(290, 181));
    // The cleared box includes its edges: 290 - 90 + 1 = 201 columns by 180 - 40 + 1 = 141 rows.
    EXPECT_EQ(g.count(), 320 * 240 - 201 * 141);
}

TEST(ModelDrawing, CirclePointsLieAtTheRadiusAndCloseTheCurve) {
    ModuleModel model;
    model.feed(hex("1B 43 49 96 00 64 00 50 00")); // 150, 100, R 80
    const MonoLayer& g = model.layer(2);
    for (auto [x, y] : {std::pair{230, 100}, {70, 100}, {150, 20}, {150, 180}})
        EXPECT_TRUE(g.pixel(x, y)) << x << "," << y;
    // The four extreme points alone would let a distorted curve pass, so every drawn pixel must
    // also lie within one pixel of the radius.
    for (const auto& p : setPixels(g)) {
        const double d = std::hypot(p.x - 150, p.y - 100);
        EXPECT_NEAR(d, 80.0, 1.0) << p.x << "," << p.y;
    }
    // Closed: painting from the centre fills the inside and stops at the curve.
    model.feed(cmd::paint(150, 100));
    EXPECT_TRUE(g.pixel(150, 100));
    EXPECT_TRUE(g.pixel(200, 140));
    EXPECT_FALSE(g.pixel(5, 5));
    EXPECT_FALSE(g.pixel(240, 100));
}

TEST(ModelDrawing, FilledFiguresCoverTheirOutlines) {
    ModuleModel outline;
    ModuleModel filled;
    outline.feed(cmd::ellipse(100, 80, 70, 30));
    filled.feed(cmd::ellipseFill(100, 80, 70, 30));
    for (const auto& p : setPixels(outline.layer(2)))
        EXPECT_TRUE(filled.layer(2).pixel(p.x, p.y)) << p.x << "," << p.y;
    // The extremes are centre plus or minus radius: 100 + 70 = 170 across and 80 - 30 = 50 up. The
    // checks at 171 and 49 are one pixel beyond them.
    EXPECT_TRUE(outline.layer(2).pixel(170, 80));
    EXPECT_TRUE(outline.layer(2).pixel(100, 50));
    EXPECT_FALSE(outline.layer(2).pixel(100, 80));
    EXPECT_TRUE(filled.layer(2).pixel(100, 80));
    EXPECT_FALSE(filled.layer(2).pixel(171, 80));
    EXPECT_FALSE(filled.layer(2).pixel(100, 49));

    ModuleModel disc;
    disc.feed(cmd::circleFill(150, 100, 10));
    // Every pixel drawn touches the true disc: its centre lies within half a diagonal of it.
    for (const auto& p : setPixels(disc.layer(2)))
        EXPECT_LE(std::hypot(p.x - 150, p.y - 100), 10.0 + 0.71) << p.x << "," << p.y;
    EXPECT_TRUE(disc.layer(2).pixel(150, 100));
}

TEST(ModelDrawing, ArcRunsCounterClockwiseFromStartToEnd) {
    ModuleModel model;
    model.feed(cmd::arc(160, 120, 50, 0, 90)); // from 3 o'clock up to 12 o'clock
    const MonoLayer& g = model.layer(2);
    EXPECT_TRUE(g.pixel(210, 120));
    EXPECT_TRUE(g.pixel(160, 70));
    // 50 times cos 45 degrees is 35.36, rounded to 35. Y grows downwards, so going up the screen
    // subtracts it.
    EXPECT_TRUE(g.pixel(160 + 35, 120 - 35)); // 45 degrees
    for (const auto& p : setPixels(g)) {
        EXPECT_GE(p.x, 160) << p.x << "," << p.y;
        EXPECT_LE(p.y, 120) << p.x << "," << p.y;
    }
    // Wrapping past 0: 270 to 90 is the right half.
    ModuleModel right;
    // The start angle is larger than the end, so the arc passes through 0: from the bottom at
    // 160,170 by way of 210,120 to the top. The point at 180 degrees, 110,120, stays clear.
    right.feed(cmd::arc(160, 120, 50, 270, 90));
    EXPECT_TRUE(right.layer(2).pixel(210, 120));
    EXPECT_TRUE(right.layer(2).pixel(160, 170));
    EXPECT_FALSE(right.layer(2).pixel(110, 120));
}

TEST(ModelDrawing, PaintFillsAClosedBoxAndStopsAtItsBorder) {
    ModuleModel model;
    model.feed(cmd::box(50, 50, 100, 90));
    model.feed(hex("1B 50 41 4B 00 46 00")); // PAINT 75, 70
    const MonoLayer& g = model.layer(2);
    for (int y = 50; y <= 90; ++y)
        for (int x = 50; x <= 100; ++x)
            ASSERT_TRUE(g.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(g.count(), 51 * 41);
    // Painting with colour 0 from the inside clears the whole box, border included (it is the
    // same set area now), and nothing else.
    model.feed(cmd::pSet(200, 200));
    model.feed(cmd::color(0));
    model.feed(cmd::paint(75, 70));
    // The one pixel left is the dot at 200,200, which does not touch the painted area.
    EXPECT_EQ(g.count(), 1);
}

TEST(ModelDrawing, PaintOfTheWholeScreenNeedsNoRecursion) {
    ModuleModel model;
    model.feed(cmd::paint(0, 0));
    // All 76800 pixels form one connected area here, the largest a fill can meet; one nested call
    // per pixel would go that deep.
    EXPECT_EQ(model.layer(2).count(), 320 * 240);
}

TEST(ModelDrawing, FiguresClipAtTheScreenEdge) {
    ModuleModel model;
    model.feed(cmd::line(300, 10, 32767, 10));
    model.feed(cmd::circle(319, 239, 20));
    model.feed(cmd::circleFill(32767, 32767, 32767));
    model.feed(cmd::ellipseFill(0, 0, 32767, 5));
    model.feed(cmd::boxFill(310, 230, 32767, 32767, 0));
    model.feed(cmd::arc(0, 0, 32767, 0, 359));
    model.feed(cmd::paint(32767, 5));
    // The figures share one layer, and these points tell them apart: 319,10 is the line, 319,219
    // the top of the circle, 319,239 the filled box, and 0,5 and 319,0 the flat ellipse. The big
    // disc and the arc stay off the screen: the disc's centre is about 45900 pixels from the
    // nearest corner, more than its radius of 32767.
    const MonoLayer& g = model.layer(2);
    EXPECT_TRUE(g.pixel(319, 10));
    EXPECT_TRUE(g.pixel(319, 219));
    EXPECT_TRUE(g.pixel(319, 239));
    EXPECT_TRUE(g.pixel(0, 5));
    EXPECT_TRUE(g.pixel(319, 0));
    EXPECT_FALSE(g.pixel(0, 6));
}

TEST(ModelDrawing, DotSpacingAndPenWidth) {
    ModuleModel dotted;
    dotted.feed(cmd::lineStyle(2));
    dotted.feed(cmd::line(10, 10, 19, 10));
    std::vector<int> xs;
    for (const auto& p : setPixels(dotted.layer(2)))
        xs.push_back(p.x);
    // A spacing of 2 leaves two pixels empty after each dot, so the dots come every third pixel.
    EXPECT_EQ(xs, (std::vector<int>{10, 13, 16, 19}));

    ModuleModel bold;
    bold.feed(cmd::lineBold(3, 0));
    bold.feed(cmd::line(10, 10, 20, 10));
    EXPECT_TRUE(bold.layer(2).pixel(10, 9));
    EXPECT_TRUE(bold.layer(2).pixel(20, 11));
    EXPECT_FALSE(bold.layer(2).pixel(15, 12));
    // A pen 3 wide reaches one pixel past the line on all sides: x 9 to 21 is 13 columns, y 9 to
    // 11 is 3 rows. The full product means that the corners are filled too.
    EXPECT_EQ(bold.layer(2).count(), 13 * 3);
}

// The figures that walk their points one by one (lines and box outlines with a wide pen or
// dots) visit only the points whose mark can reach the screen. What they draw must be what a
// walk over every point draws, whatever the coordinates, the pen and the dot phase.
struct WalkCase {
    // The two ends of a line, or two opposite corners of a box in any order.
    int x1, y1, x2, y2;
};

// Every point of the integer line walk, the pen put on each one that the dot pattern keeps.
void walkLine(LayerPainter& painter, const Pen& pen, WalkCase c) {
    // dx is kept positive and dy negative so that one error term serves every slope. From 0,0 to
    // 3,1 the term starts at 3 - 1 = 2 and the walk visits 0,0, 1,0, 2,1 and 3,1.
    const int dx = std::abs(c.x2 - c.x1);
    const int dy = -std::abs(c.y2 - c.y1);
    const int sx = c.x1 < c.x2 ? 1 : -1;
    const int sy = c.y1 < c.y2 ? 1 : -1;
    int err = dx + dy;
    int x = c.x1;
    int y = c.y1;
    // The step counts skipped and off-screen points as well, so the dot phase depends on the start
    // of the line and not on where it enters the screen.
    for (int step = 0;; ++step) {
        if (pen.dotSpace == 0 || step % (pen.dotSpace + 1) == 0)
            painter.point(x, y);
        if (x == c.x2 && y == c.y2)
            return;
        // Both tests must use the value from before either update; when both hold, the step is
        // diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Clockwise from the top left corner, one point after the other.
void walkBox(LayerPainter& painter, const Pen& pen, WalkCase c) {
    const int x1 = std::min(c.x1, c.x2), x2 = std::max(c.x1, c.x2);
    const int y1 = std::min(c.y1, c.y2), y2 = std::max(c.y1, c.y2);
    // One counter runs round all four sides, so the dot pattern carries on across the corners.
    int step = 0;
    const auto put = [&](int x, int y) {
        if (pen.dotSpace == 0 || step % (pen.dotSpace + 1) == 0)
            painter.point(x, y);
        ++step;
    };
    // Each side leaves its last corner to the next side, so a corner takes one step. A flat box is
    // walked out and back: for x 0 to 5 with a spacing of 3, steps 0, 4 and 8 put dots at x 0, 4
    // and 2.
    for (int x = x1; x < x2; ++x)
        put(x, y1);
    for (int y = y1; y < y2; ++y)
        put(x2, y);
    for (int x = x2; x > x1; --x)
        put(x, y2);
    for (int y = y2; y > y1; --y)
        put(x1, y);
    // With both corners equal, none of the four loops runs, and the single point is put here.
    if (x1 == x2 && y1 == y2)
        put(x1, y1);
}

TEST(LayerPainterClipping, FiguresFarOffTheScreenDrawWhatAWalkOverEveryPointDraws) {
    std::vector<WalkCase> cases = {
        {0, 0, 65535, 65535}, {65535, 65535, 0, 0},       {0, 120, 65535, 121},
        {160, 65535, 161, 0}, {-40000, 100, 40000, 140},  {65535, 5, 5, 65535},
        {-8, -8, -8, 300},    {-9, -9, 400, -9},          {327, 247, 327, -50},
        {328, 248, -10, 248}, {100, 100, 100, 100},       {-30, 50, 5, 50},
        {5, 5, 65535, 235},   {319, 239, -65535, -65535},
    };
    // Lines through points near the screen, from far away on both sides.
    std::mt19937 random(16);
    std::uniform_int_distribution<int> nearX(-30, 350), nearY(-30, 270), far(-5000, 5000);
    for (int i = 0; i < 60; ++i) {
        const int x = nearX(random), y = nearY(random), dx = far(random), dy = far(random);
        // Both ends lie along the same direction from a point near the screen, on opposite sides
        // of it. For 100,100 with a distance of 3000,-600 the line runs from -2900,700 to
        // 1100,-100.
        cases.push_back({x - dx, y - dy, x + dx / 3, y + dy / 3});
    }
    // Even and odd widths are both needed, since an even pen cannot be centred on a pixel and
    // reaches further on one side.
    const Pen pens[] = {
        {true, 1, PenShape::Square, 3}, {true, 2, PenShape::Square, 0},
        {true, 16, PenShape::Round, 0}, {true, 16, PenShape::Round, 5},
        {true, 15, PenShape::Round, 2}, {true, 16, PenShape::Square, 1},
    };
    for (const Pen& pen : pens) {
        for (const WalkCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << "pen " << pen.width
                                            << (pen.shape == PenShape::Round ? " round" : " square")
                                            << " dots " << pen.dotSpace << ", (" << c.x1 << ","
                                            << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")");
            MonoLayer clipped, walked;
            LayerPainter painter(clipped, pen);
            // The reference stamps its marks through the same point() and pen, so a difference can
            // come only from which points are visited.
            LayerPainter reference(walked, pen);
            painter.line(c.x1, c.y1, c.x2, c.y2);
            walkLine(reference, pen, c);
            EXPECT_EQ(clipped.bits(), walked.bits()) << "line";

            // The box gets fresh layers; on those of the line, pixels already set could hide a
            // difference.
            MonoLayer clippedBox, walkedBox;
            LayerPainter boxPainter(clippedBox, pen);
            LayerPainter boxReference(walkedBox, pen);
            boxPainter.box(c.x1, c.y1, c.x2, c.y2);
            walkBox(boxReference, pen, c);
            EXPECT_EQ(clippedBox.bits(), walkedBox.bits()) << "box";
        }
    }
}

} // namespace
} // namespace velno::sim
