#pragma once

#include "designer/screen_file.h"
#include "protocol/bytes.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velno::designer {

// What the module shows after drawing a screen from a clear display.
struct RenderedScreen {
    std::vector<std::uint8_t> pixels; // 320 x 240, 1 for a dark pixel
    bool backlight = true;
    int contrast = 300;
    // Files of BMP direct prints that could not be read, each with why.
    std::vector<std::string> problems;
};

// Draws screens with the virtual module's own model: the screen's commands, bytes and direct
// prints are fed to a fresh module, which draws them as the module does; waits, changes of
// rate and downloads take no part. Files of direct prints are read once and kept.
class ScreenRenderer {
public:
    // Relative paths of the screen are taken from `folder`.
    void setFolder(std::filesystem::path folder);
    // An image ROM the module's flash holds, so that flash images show; empty for none.
    void setFlashRom(Bytes rom) { flashRom_ = std::move(rom); }
    // Forgets the files read, so that they are read again.
    void forgetFiles() { files_.clear(); }

    // `hidden[n - 1]` hides layer n in the picture, whatever the screen sets.
    RenderedScreen render(const Screen& screen, std::array<bool, 3> hidden = {}) const;

    // The bytes that draw the screen, in order: what `render` feeds the module.
    Bytes wire(const Screen& screen, std::vector<std::string>* problems = nullptr) const;

private:
    const Bytes* directPrint(const ScriptPrintBmp& print, std::vector<std::string>* problems) const;

    std::filesystem::path folder_;
    Bytes flashRom_;
    mutable std::map<std::string, Bytes> files_;
};

} // namespace velno::designer
