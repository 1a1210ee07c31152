#include "demos/panel_random.h"
#include "demos/random_source.h"
#include "tests/demos/scripted_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace velno {
namespace {

struct ScaleCase {
    double r;
    int scale;
    int expected;
};

TEST(ScaleDraw, RoundsToNearestWithHalvesToEven) {
    const double belowOne = std::nextafter(1.0, 0.0);
    const ScaleCase cases[] = {
        {0.0, 1000, 0},         {0.0625, 1000, 62}, // 62.5: down to the even neighbour
        {0.1875, 1000, 188},                        // 187.5: up to the even neighbour
        {0.25, 10, 2},                              // 2.5
        {0.75, 10, 8},                              // 7.5
        {0.5004, 1000, 500},    {0.5006, 1000, 501}, {0.9994, 1000, 999}, {0.9996, 1000, 1000},
        {belowOne, 1000, 1000}, {0.94, 10, 9},       {0.96, 10, 10},      {belowOne, 10, 10},
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(scaleDraw(c.r, c.scale), c.expected) << c.r << " x " << c.scale;
}

TEST(ScaleDraw, ExactHalvesAtTheTopOfTheScale) {
    // Draws whose product with 1000 is exactly 999.5 or 998.5 in double precision.
    const double top = 999.5 / 1000.0;
    const double below = 998.5 / 1000.0;
    ASSERT_EQ(top * 1000, 999.5);
    ASSERT_EQ(below * 1000, 998.5);
    EXPECT_EQ(scaleDraw(top, 1000), 1000);
    EXPECT_EQ(scaleDraw(below, 1000), 998);
}

TEST(DrawValue, TakesOneDrawAndReducesTheScaledValue) {
    struct Case {
        int scaledTo;
        int modulus;
        int expected;
    };
    // 999 is 3 × 320 + 39 and 4 × 240 + 39: the largest X, Y and R1 come from 959 instead.
    const Case cases[] = {
        {1000, 320, 40}, {1000, 240, 40}, {1000, 100, 0},  {1000, 120, 40},  {1000, 50, 0},
        {999, 320, 39},  {999, 240, 39},  {999, 100, 99},  {999, 120, 39},   {999, 50, 49},
        {959, 320, 319}, {959, 240, 239}, {959, 120, 119}, {1000, 280, 160}, {1000, 200, 0},
        {999, 280, 159}, {999, 200, 199},
    };
    for (const Case& c : cases) {
        testing::ScriptedRandom random({testing::per1000(c.scaledTo)});
        EXPECT_EQ(drawValue(random, 1000, c.modulus), c.expected)
            << c.scaledTo << " mod " << c.modulus;
        EXPECT_EQ(random.used(), 1u);
    }
    testing::ScriptedRandom sizes({testing::per10(10), testing::per10(9)});
    EXPECT_EQ(drawValue(sizes, 10, 9), 1);
    EXPECT_EQ(drawValue(sizes, 10, 9), 0);
}

TEST(PanelRandom, SameSequenceAtEveryStartAndAlwaysBelowOne) {
    // A copy would fork the panel's one sequence; only references may be handed around.
    static_assert(!std::is_copy_constructible_v<PanelRandom>);
    static_assert(!std::is_copy_assignable_v<PanelRandom>);

    PanelRandom first;
    PanelRandom second;
    double low = 1.0;
    double high = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const double a = first.next();
        ASSERT_EQ(a, second.next()) << "draw " << i;
        ASSERT_GE(a, 0.0) << "draw " << i;
        ASSERT_LT(a, 1.0) << "draw " << i;
        low = std::min(low, a);
        high = std::max(high, a);
    }
    // The draws spread over the whole interval, both ends of the scale included.
    EXPECT_EQ(scaleDraw(low, 1000), 0);
    EXPECT_EQ(scaleDraw(high, 1000), 1000);
}

} // namespace
} // namespace velno
