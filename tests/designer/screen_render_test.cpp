/*
 * Renders screens to pixels and adds up what sending them costs. Scripts are read into a Screen,
 * which ScreenRenderer turns into a 320 x 240 picture with a list of problems, and screenCost into
 * bytes, downloads and waits. Both look up image files in a folder given to them, and a missing
 * file does not stop either.
 */
#include "designer/screen_cost.h"
#include "designer/screen_render.h"
#include "testing/bmp_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velno::designer {
namespace {

constexpr int kWidth = 320;

// Pixels lie row by row, so (10, 10) is index 3210. Nothing checks the range: x must stay below
// 320 and y below 240.
bool dark(const RenderedScreen& shown, int x, int y) {
    return shown.pixels[size_t(y * kWidth + x)] != 0;
}

// A script with an error fails the test here but still returns a screen, an empty one.
Screen read(const std::string& text) {
    const ScreenRead r = readScreen(text, "t.velno");
    EXPECT_TRUE(r.ok());
    return r.screen;
}

TEST(ScreenRendering, TheModulesModelDrawsTheScreenWithLayersShownOrHidden) {
    const Screen screen = read("BOX 10 10 20 20\n"
                               "wait 1s\n"
                               "Graphic Layer 3\n"
                               "BOX FILL 100 100 110 110 0\n");
    ScreenRenderer renderer;
    const RenderedScreen all = renderer.render(screen);
    ASSERT_EQ(all.pixels.size(), size_t(320 * 240));
    EXPECT_TRUE(dark(all, 10, 10));
    EXPECT_TRUE(dark(all, 20, 15));
    EXPECT_FALSE(dark(all, 15, 15)); // the box's inside
    EXPECT_TRUE(dark(all, 105, 105));

    // A true flag hides a layer: the second flag stands for layer 2, the third for layer 3. The
    // same renderer is used again, so nothing of an earlier picture may remain.
    const RenderedScreen noTwo = renderer.render(screen, {false, true, false});
    EXPECT_FALSE(dark(noTwo, 10, 10));
    EXPECT_TRUE(dark(noTwo, 105, 105));
    const RenderedScreen noThree = renderer.render(screen, {false, false, true});
    EXPECT_TRUE(dark(noThree, 10, 10));
    EXPECT_FALSE(dark(noThree, 105, 105));
}

TEST(ScreenRendering, ALayerTheScreenTurnsOffStaysOff) {
    // The 0 in the middle turns off layer 2, where the box is drawn. Hiding no layer in the call
    // does not turn it back on.
    const Screen screen = read("PM 1 0 1\nBOX 10 10 20 20\n");
    EXPECT_FALSE(dark(ScreenRenderer().render(screen), 10, 10));
}

TEST(ScreenRendering, AFileThatCannotBePrintedIsToldAndTheRestDrawn) {
    const Screen screen = read("print-bmp missing.bmp 0 0 0\nBOX 1 1 5 5\n");
    ScreenRenderer renderer;
    renderer.setFolder(::testing::TempDir());
    const RenderedScreen shown = renderer.render(screen);
    // The missing file becomes one entry in problems, and the box after it is still drawn.
    ASSERT_EQ(shown.problems.size(), 1u);
    EXPECT_NE(shown.problems[0].find("missing.bmp"), std::string::npos) << shown.problems[0];
    EXPECT_TRUE(dark(shown, 1, 1));
}

TEST(ScreenCosts, BytesOnTheLineAndTheirTime) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "designer_cost";
    std::filesystem::create_directories(folder);
    const Bytes bmp = fixture::makeBmp({.width = 8, .height = 2});
    std::ofstream(folder / "a.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));

    const Screen screen = read("CL 0\n"                // 4
                               "Graphic Layer 3\n"     // 4
                               "BOX 1 1 5 5\n"         // 11
                               "LOCATE 0 0\n"          // 5
                               "PRINT \"abc\\r\\n\"\n" // 5
                               "wait 2s\n"
                               "bytes 01 02\n"                // 2
                               "baud 115200\n"                // 4
                               "download images\n"            // not counted
                               "print-bmp a.bmp 0 0 0\n"      // 8 + the file
                               "print-bmp gone.bmp 0 0 0\n"); // 8
    const ScreenCost cost = screenCost(screen, folder);
    // The missing file counts with its 8 header bytes alone, the other with header and content.
    EXPECT_EQ(cost.bytes, 4u + 4 + 11 + 5 + 5 + 2 + 4 + 8 + bmp.size() + 8);
    // Downloads and waits are kept apart from the bytes, as neither adds to their number.
    EXPECT_EQ(cost.downloads, 1);
    EXPECT_EQ(cost.waits, std::chrono::seconds(2));

    const ScreenCost of842{842, 0, {}};
    // Each byte takes ten bits on the line: 8420 bits at 19200 baud last 438.5 ms, rounded to 439,
    // and at 115200 baud 73.1 ms.
    EXPECT_EQ(std::chrono::round<std::chrono::milliseconds>(lineTimeAt(of842, 19200)).count(), 439);
    EXPECT_EQ(std::chrono::round<std::chrono::milliseconds>(lineTimeAt(of842, 115200)).count(), 73);
}

} // namespace
} // namespace velno::designer
