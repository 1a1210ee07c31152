/*
 * Checks the arithmetic that places screen objects: drawing between two points, moving, bounds,
 * resizing and value ranges. Objects are changed in place through their five values, whose meaning
 * depends on the kind, and the tests compare all five so that an unrelated value cannot shift
 * unnoticed.
 */
#include "designer/screen_object.h"

#include <gtest/gtest.h>

namespace velno::designer {
namespace {

// Layer, font and name keep their defaults; text without a font is measured in 8 x 16 cells.
ScreenObject make(ObjectKind kind, std::array<int, 5> values) {
    ScreenObject o;
    o.kind = kind;
    o.values = values;
    return o;
}

TEST(ScreenObjectGeometry, DrawingWithTheMouseMakesTheFigureBetweenThePoints) {
    struct Case {
        ObjectKind kind;
        int fromX, fromY, toX, toY;
        std::array<int, 5> values;
    };
    // The circle's radius is the distance between the points: 3 across and 4 down give 5. The
    // ellipse takes each distance as a radius, 10 and 3. Text divides by its cell: 17 / 8 and 33 /
    // 16 both give 2.
    const Case cases[] = {
        {ObjectKind::Box, 100, 50, 10, 20, {10, 20, 100, 50, 0}}, // corners in any order
        {ObjectKind::BoxFill, 5, 5, 6, 7, {5, 5, 6, 7, 0}},
        {ObjectKind::Line, 100, 50, 10, 20, {100, 50, 10, 20, 0}}, // a line keeps its start
        {ObjectKind::Circle, 50, 50, 53, 54, {50, 50, 5, 0, 0}},   // centre to radius
        {ObjectKind::Ellipse, 50, 50, 40, 53, {50, 50, 10, 3, 0}},
        {ObjectKind::Text, 0, 0, 17, 33, {2, 2, 0, 0, 0}}, // the 8 x 16 cell under it
        {ObjectKind::FlashImage, 0, 0, 7, 9, {7, 9, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kindInfo(c.kind).word);
        const ScreenObject o = drawnObject(c.kind, c.fromX, c.fromY, c.toX, c.toY);
        EXPECT_EQ(o.values, c.values);
    }
}

TEST(ScreenObjectGeometry, MovesKeepEveryCoordinateOnTheLine) {
    ScreenObject box = make(ObjectKind::Box, {10, 20, 30, 40, 3});
    EXPECT_TRUE(moveObject(box, -10, 1));
    EXPECT_EQ(box.values, (std::array<int, 5>{0, 21, 20, 41, 3})); // the logic byte stays
    // A refused move changes nothing at all, not even the coordinates that would still fit.
    EXPECT_FALSE(moveObject(box, -1, 0));                          // would go below 0
    EXPECT_EQ(box.values, (std::array<int, 5>{0, 21, 20, 41, 3}));

    ScreenObject circle = make(ObjectKind::Circle, {50, 50, 9, 0, 0});
    EXPECT_TRUE(moveObject(circle, 10, -10));
    EXPECT_EQ(circle.values, (std::array<int, 5>{60, 40, 9, 0, 0})); // the radius stays

    ScreenObject text = make(ObjectKind::Text, {3, 3, 0, 0, 0});
    text.font = TextFont{8, 1};             // 24 x 48 cells
    EXPECT_TRUE(moveObject(text, 11, 23)); // less than half a cell: it stays
    EXPECT_EQ(text.values, (std::array<int, 5>{3, 3, 0, 0, 0}));
    // Moves are rounded to whole cells: 13 of 24 pixels is one column, and -25 of 48 is one row
    // up.
    EXPECT_TRUE(moveObject(text, 13, -25));
    EXPECT_EQ(text.values, (std::array<int, 5>{4, 2, 0, 0, 0}));
    ScreenObject farText = make(ObjectKind::Text, {255, 0, 0, 0, 0});
    // 8 pixels are one column here, and column 256 does not fit.
    EXPECT_FALSE(moveObject(farText, 8, 0)); // a column is one byte
}

TEST(ScreenObjectGeometry, BoundsAndResizing) {
    ScreenObject line = make(ObjectKind::Line, {100, 10, 20, 80, 0});
    EXPECT_EQ(objectBounds(line), (PixelRect{20, 10, 100, 80}));
    EXPECT_TRUE(setObjectBounds(line, {30, 0, 90, 70}));
    EXPECT_EQ(line.values, (std::array<int, 5>{90, 0, 30, 70, 0})); // still from right to left

    ScreenObject ellipse = make(ObjectKind::EllipseFill, {100, 80, 70, 30, 0});
    EXPECT_EQ(objectBounds(ellipse), (PixelRect{30, 50, 170, 110}));
    // The centre becomes the middle of the rectangle and the radii half its sides.
    EXPECT_TRUE(setObjectBounds(ellipse, {0, 0, 20, 10}));
    EXPECT_EQ(ellipse.values, (std::array<int, 5>{10, 5, 10, 5, 0}));
    // The same bounds again change nothing, which is reported as false.
    EXPECT_FALSE(setObjectBounds(ellipse, {0, 0, 20, 10}));

    ScreenObject text = make(ObjectKind::Text, {1, 2, 0, 0, 0});
    text.text = {'a', 'b', 'c', '\r', '\n', 'd', '\r', '\n'};
    // Edges are inclusive, hence the -1. The widest line has 3 characters, 24 pixels; the closing
    // line end adds no third line.
    EXPECT_EQ(objectBounds(text), (PixelRect{8, 32, 8 + 24 - 1, 32 + 32 - 1}));

    const ScreenObject image = make(ObjectKind::FlashImage, {5, 6, 1, 0, 0});
    // The object does not hold the image's size, so it is passed in: 5 + 40 - 1 = 44.
    EXPECT_EQ(objectBounds(image, std::array<int, 2>{40, 20}), (PixelRect{5, 6, 44, 25}));
}

TEST(ScreenObjectFields, ValuesOutsideTheirCommandsRangesAreNamed) {
    ScreenObject fill = make(ObjectKind::BoxFill, {0, 40000, 10, 10, 256});
    // The results are indexes into values: 40000 exceeds 32767 and 256 exceeds 255.
    EXPECT_EQ(fieldsOutOfRange(fill), (std::vector<int>{1, 4}));
    EXPECT_EQ(fieldRange(ObjectKind::BoxFill, 4).max, 255);
    EXPECT_EQ(fieldRange(ObjectKind::Box, 0).max, 32767);
    EXPECT_EQ(fieldRange(ObjectKind::Text, 0).max, 255);
    fill.values[1] = 40;
    fill.values[4] = 3;
    EXPECT_TRUE(fieldsOutOfRange(fill).empty());
}

} // namespace
} // namespace velno::designer
