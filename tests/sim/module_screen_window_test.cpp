/*
 * Feeds command bytes to a `ModuleModel` and checks the pictures made from it: the window's screen
 * image, its enlarged canvas and the plain screenshot. The model is fed before each window is
 * built, so the window has to pick up existing state. Only the blink test runs the event loop
 * itself. A separate test compares font-rendered glyphs with the built-in ones.
 */
#include "lcd/screen_image.h"
#include "protocol/command_encoder.h"
#include "sim/module_model.h"
#include "sim/module_screen_window.h"
#include "sim/qt_glyph_source.h"
#include "sim_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

using test::hex;
using test::operator+;

// The box covers pixels 0 to 9, which become 0 to 19 on the doubled canvas, so 19 is still ink and
// 21 is already background. The expected colours assume a fresh model has its backlight on and
// contrast 300.
TEST(ModuleScreenWindow, ShowsTheDisplayInLcdColoursAtTwiceItsSize) {
    ModuleModel model;
    model.feed(cmd::boxFill(0, 0, 9, 9, 0));
    ModuleScreenWindow window(model);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Module screen"));
    const QColor ink = lcdInk(true, 300);
    const QColor background = lcdBackground(true);
    EXPECT_EQ(window.screenImage().pixelColor(5, 5), ink);
    EXPECT_EQ(window.screenImage().pixelColor(20, 20), background);
    auto* canvas = window.findChild<QWidget*>(QStringLiteral("screenCanvas"));
    ASSERT_TRUE(canvas);
    const QImage shown = canvas->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(640, 480));
    EXPECT_EQ(shown.pixelColor(19, 19), ink);
    EXPECT_EQ(shown.pixelColor(21, 21), background);
}

TEST(ModuleScreenWindow, EachLayerCanBeViewedAloneAndSettingsAreShown) {
    ModuleModel model;
    model.feed(cmd::graphicLayer(3) + cmd::pSet(100, 100) + hex("1B 50 4D 01 01 00"));
    // Numbers travel low byte first: F4 01 is 0x01F4, the contrast 500 expected below. The second
    // command turns the backlight off.
    model.feed(hex("1B 56 45 F4 01") + hex("1B 42 4C 00"));
    ModuleScreenWindow window(model);
    const QColor ink = lcdInk(false, 500);
    EXPECT_NE(window.screenImage().pixelColor(100, 100), ink); // layer 3 is off
    // Viewing a layer alone shows its pixels even while the model has that layer switched off.
    window.setViewedLayer(3);
    EXPECT_EQ(window.screenImage().pixelColor(100, 100), ink);
    window.setViewedLayer(2);
    EXPECT_EQ(window.screenImage().pixelColor(100, 100), lcdBackground(false));
    // Each fact holds together (no break inside it); the line may wrap between them.
    EXPECT_EQ(window.statusText(), QString::fromUtf8("Contrast\u00A0500   Backlight\u00A0off   "
                                                     "Graphic\u00A0layer\u00A03   "
                                                     "Cursor\u00A00,\u00A00"));
    EXPECT_NE(lcdInk(true, 200), lcdInk(true, 500));
}

TEST(ModuleScreenWindow, FlashingLayersBlink) {
    ModuleModel model;
    model.feed(cmd::pSet(1, 1) + hex("1B 50 4D 01 03 01")); // layer 2 flashes
    ModuleScreenWindow window(model);
    bool sawOn = false;
    bool sawOff = false;
    QElapsedTimer timer;
    timer.start();
    // The loop stops once both phases have been seen; 3000 ms is only the upper limit. Events must
    // be processed between samples for the window to get a chance to blink.
    while (timer.elapsed() < 3000 && !(sawOn && sawOff)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const bool on = window.screenImage().pixelColor(1, 1) == lcdInk(true, 300);
        sawOn |= on;
        sawOff |= !on;
    }
    EXPECT_TRUE(sawOn);
    EXPECT_TRUE(sawOff);
}

TEST(QtGlyphSource, HangulComesFromARealFont) {
    QtGlyphSource glyphs;
    const BuiltinGlyphSource builtin;
    for (FontSize size : {FontSize::Small5x16, FontSize::Medium8x16, FontSize::Huge24x48}) {
        const Glyph& ga = glyphs.glyph(U'가', size);
        // A Hangul glyph fills two cells: 10 pixels wide at 5x16, 48 at 24x48.
        EXPECT_EQ(ga.width, 2 * cellSize(size).width);
        EXPECT_EQ(ga.height, cellSize(size).height);
        EXPECT_GT(ga.inkWidth(), 0);
        EXPECT_NE(ga.bits, builtin.glyph(U'가', size).bits); // not the fallback box
        const Glyph& a = glyphs.glyph(U'A', size);
        EXPECT_EQ(a.width, cellSize(size).width);
        EXPECT_GT(a.inkWidth(), 0);
    }
    // Both glyph references are alive in this comparison, so the source must not reuse one buffer
    // for successive glyphs.
    EXPECT_NE(glyphs.glyph(U'가', FontSize::Medium8x16).bits,
              glyphs.glyph(U'한', FontSize::Medium8x16).bits);
}

TEST(ScreenImage, ScreenshotIsBlackOnWhiteOnePixelEach) {
    ModuleModel model;
    // Draws a line from (30, 10) to (300, 200), as 2C 01 is 300 low byte first; both end points
    // must be dark.
    model.feed(hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00"));
    const QImage shot = screenshotImage(model);
    EXPECT_EQ(shot.size(), QSize(320, 240));
    EXPECT_EQ(qGray(shot.pixel(30, 10)), 0);
    EXPECT_EQ(qGray(shot.pixel(300, 200)), 0);
    EXPECT_EQ(qGray(shot.pixel(0, 0)), 255);
}

} // namespace
} // namespace velno::sim
