/*
 * Checks how a ModuleModel keeps its three layers apart and merges them into one screen. Figures
 * go to the layer chosen last, while composite() builds the visible picture from the layers'
 * contents, their on, off or flashing states and the overlay mode. The tests therefore look at
 * both sides: layer() for what is stored, composite() for what shows. The last test covers
 * settings that are just kept and read back.
 */
#include "protocol/command_encoder.h"
#include "sim/module_model.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

using test::hex;
using test::operator+;

size_t darkPixels(const std::vector<std::uint8_t>& screen) {
    return static_cast<size_t>(std::count(screen.begin(), screen.end(), 1));
}

bool dark(const std::vector<std::uint8_t>& screen, int x, int y) {
    // The screen is one byte per pixel, row after row: 15,5 is at 5 * 320 + 15 = 1615.
    return screen[static_cast<size_t>(y * MonoLayer::kWidth + x)] != 0;
}

TEST(ModelLayers, GraphicLayerChoosesWhereFiguresGo) {
    ModuleModel model;
    EXPECT_EQ(model.graphicLayer(), 2);
    model.feed(cmd::pSet(1, 1) + hex("1B 50 47 03") + cmd::pSet(2, 2) + hex("1B 50 47 07") +
               cmd::pSet(3, 3));
    EXPECT_TRUE(model.layer(2).pixel(1, 1));
    EXPECT_TRUE(model.layer(3).pixel(2, 2));
    EXPECT_TRUE(model.layer(3).pixel(3, 3)); // layer 7 does not exist: unchanged
    EXPECT_EQ(model.layer(1).count(), 0);
}

TEST(ModelLayers, LayerOffHidesAndFlashingFollowsThePhase) {
    ModuleModel model;
    model.feed(cmd::boxFill(0, 0, 9, 9, 0));
    EXPECT_EQ(darkPixels(model.composite()), 100u);
    // The three bytes after the code are the states of layers 1, 2 and 3: 0 is off, 1 on, 2 fast
    // flashing and 3 flashing.
    model.feed(hex("1B 50 4D 01 00 01")); // layer 2 off
    EXPECT_EQ(darkPixels(model.composite()), 0u);
    EXPECT_EQ(model.layer(2).count(), 100); // hidden, not cleared
    model.feed(hex("1B 50 4D 01 03 01"));   // layer 2 flashes
    // The first argument is the phase of the normal flash, the second that of the fast one; a
    // flashing layer follows its own phase and ignores the other.
    EXPECT_EQ(darkPixels(model.composite(true, false)), 100u);
    EXPECT_EQ(darkPixels(model.composite(false, true)), 0u);
    model.feed(hex("1B 50 4D 01 02 01")); // fast flash
    EXPECT_EQ(darkPixels(model.composite(false, true)), 100u);
    EXPECT_EQ(darkPixels(model.composite(true, false)), 0u);
}

struct OverlayCase {
    int mode;
    bool only1, only2, both;
};

TEST(ModelLayers, OverlayCombinesLayersOneAndTwo) {
    const OverlayCase cases[] = {
        {0, true, true, true},   // OR
        {1, false, false, true}, // AND
        {2, true, true, false},  // XOR
        {9, true, true, true},   // unknown: OR
    };
    for (const OverlayCase& c : cases) {
        ModuleModel model;
        model.feed(hex("1B 50 47 01") + cmd::boxFill(0, 0, 19, 9, 0));  // layer 1: x 0..19
        model.feed(hex("1B 50 47 02") + cmd::boxFill(10, 0, 29, 9, 0)); // layer 2: x 10..29
        model.feed(hex("1B 4F 4D") + Bytes{static_cast<std::uint8_t>(c.mode)});
        const auto screen = model.composite();
        // The fills overlap at x 10 to 19, so x 5 samples layer 1 alone, x 25 layer 2 alone, x 15
        // both and x 35 neither.
        EXPECT_EQ(dark(screen, 5, 5), c.only1) << c.mode;
        EXPECT_EQ(dark(screen, 25, 5), c.only2) << c.mode;
        EXPECT_EQ(dark(screen, 15, 5), c.both) << c.mode;
        EXPECT_FALSE(dark(screen, 35, 5)) << c.mode;
        // With layer 1 off, layer 2 shows alone whatever the mode; layer 3 is always ORed.
        model.feed(hex("1B 50 4D 00 01 01") + hex("1B 50 47 03") + cmd::pSet(100, 100));
        const auto alone = model.composite();
        // Under AND, a hidden layer 1 treated as empty would blank this pixel.
        EXPECT_TRUE(dark(alone, 15, 5)) << c.mode;
        EXPECT_FALSE(dark(alone, 5, 5)) << c.mode;
        EXPECT_TRUE(dark(alone, 100, 100)) << c.mode;
    }
}

TEST(ModelLayers, ClearScreenClearsOnePageOrAll) {
    ModuleModel model;
    for (int layer = 1; layer <= 3; ++layer)
        model.feed(cmd::graphicLayer(static_cast<std::uint8_t>(layer)) + cmd::pSet(1, 1));
    model.feed(hex("1B 43 4C 03"));
    EXPECT_EQ(model.layer(3).count(), 0);
    EXPECT_EQ(model.layer(1).count(), 1);
    model.feed(hex("1B 43 4C 00"));
    EXPECT_EQ(model.layer(1).count() + model.layer(2).count(), 0);
}

TEST(ModelLayers, SystemSettingsAreKept) {
    ModuleModel model;
    model.feed(hex("1B 56 45 F4 01") + hex("1B 42 4C 00") + hex("1B 57 4D 00"));
    EXPECT_EQ(model.contrast(), 500);
    EXPECT_FALSE(model.backlight());
    EXPECT_EQ(model.writeMode(), 0);
    // Masked to ten bits, FCC8 becomes 0C8, which is 200.
    model.feed(hex("1B 56 45 C8 FC")); // only the two low bits of the high byte count
    EXPECT_EQ(model.contrast(), 200);
}

} // namespace
} // namespace velno::sim
