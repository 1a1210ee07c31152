#pragma once

#include "images/safe_file_writer.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velno::sim {

class FlashStore;
class ModuleModel;

// The display as a picture file shows it: 320 x 240, one image pixel per module pixel, set
// pixels black and clear pixels white. Flashing layers are taken in their shown phase.
QImage screenshotImage(const ModuleModel& model);

// screenshotImage() put on disk as a PNG: encoded in memory, then written whole by the safe
// writer (never through a link), replacing what has the name.
struct ScreenshotWrite {
    bool encoded = true;     // false: the PNG could not be made, nothing was written
    FileWriteResult written; // the safe writer's outcome
    bool ok() const { return encoded && written.ok(); }
};
ScreenshotWrite writeScreenshot(const ModuleModel& model, const std::filesystem::path& file);

// The colours of the module's LCD: the background is lit yellow-green with the backlight on
// and a dull grey-green with it off; the ink darkens with the contrast level (200..500).
QColor lcdBackground(bool backlight);
QColor lcdInk(bool backlight, int contrast);

// 320 x 240 bytes (1 dark) in LCD colours, one image pixel per module pixel.
QImage lcdImage(const std::vector<std::uint8_t>& pixels, bool backlight, int contrast);

// What "BMP Print" of stored image `number` at (x, y) shows on an otherwise clear display, in
// LCD colours: the image is read from the flash and drawn as the module draws it. A number the
// flash holds no image for gives the clear display.
QImage lcdStoredImage(const FlashStore& flash, int number, int x, int y, bool backlight,
                      int contrast);

} // namespace velno::sim
