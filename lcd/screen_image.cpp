/*
 * Turns the module's pixels into pictures, one kind to save and one to show. Both walk a row-major
 * array with one byte per pixel, where any nonzero byte counts as set. The saved kind goes from
 * the model's composite to a grey image, then to PNG bytes, then to the safe writer. The shown
 * kind picks two colours first and gives each pixel one of them.
 */
#include "lcd/screen_image.h"

#include "sim/flash_store.h"
#include "sim/module_model.h"
#include "sim/packed_bitmap.h"

#include <QBuffer>

#include <algorithm>
#include <span>

namespace velno::sim {

QImage screenshotImage(const ModuleModel& model) {
    const std::vector<std::uint8_t> pixels = model.composite(true, true);
    QImage image(MonoLayer::kWidth, MonoLayer::kHeight, QImage::Format_Grayscale8);
    for (int y = 0; y < MonoLayer::kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < MonoLayer::kWidth; ++x)
            row[x] = pixels[static_cast<size_t>(y * MonoLayer::kWidth + x)] ? 0 : 255;
    }
    return image;
}

ScreenshotWrite writeScreenshot(const ModuleModel& model, const std::filesystem::path& file) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // `written` stays at its default here, which reads as ok, so `encoded` alone tells of this
    // failure.
    if (!screenshotImage(model).save(&buffer, "PNG"))
        return {false, {}};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(png.constData());
    return {true, writeFileSafely(file, std::span(bytes, std::size_t(png.size())),
                                  ExistingTarget::Replace)};
}

QColor lcdBackground(bool backlight) {
    return backlight ? QColor(0xB4, 0xD4, 0x5A) : QColor(0x78, 0x84, 0x68);
}

QColor lcdInk(bool backlight, int contrast) {
    const QColor background = lcdBackground(backlight);
    const QColor full(0x16, 0x22, 0x10);
    // The lowest contrast still goes 30 % of the way to full ink, and levels outside 200..500 are
    // clamped. At 350 t is 0.65, so with the backlight on red moves from 180 towards 22 and comes
    // out as 77.
    const double t = 0.3 + 0.7 * std::clamp((contrast - 200) / 300.0, 0.0, 1.0);
    auto mix = [t](int a, int b) { return static_cast<int>(a + (b - a) * t); };
    return QColor(mix(background.red(), full.red()), mix(background.green(), full.green()),
                  mix(background.blue(), full.blue()));
}

// `pixels` must hold at least kWidth * kHeight bytes: the index is not checked.
QImage lcdImage(const std::vector<std::uint8_t>& pixels, bool backlight, int contrast) {
    QImage image(MonoLayer::kWidth, MonoLayer::kHeight, QImage::Format_RGB32);
    const QRgb background = lcdBackground(backlight).rgb();
    const QRgb ink = lcdInk(backlight, contrast).rgb();
    for (int y = 0; y < MonoLayer::kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < MonoLayer::kWidth; ++x)
            row[x] = pixels[static_cast<size_t>(y * MonoLayer::kWidth + x)] ? ink : background;
    }
    return image;
}

QImage lcdStoredImage(const FlashStore& flash, int number, int x, int y, bool backlight,
                      int contrast) {
    MonoLayer layer;
    if (const auto image = flash.image(number))
        drawPackedBitmap(layer, x, y, *image);
    return lcdImage(layer.bits(), backlight, contrast);
}

} // namespace velno::sim
