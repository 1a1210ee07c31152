/*
 * Draws a designed screen by turning it into the byte stream sent to the module and running that
 * stream through a new simulated module. `wire` builds the stream by writing the screen as script
 * text and parsing that text back, so the parser decides the bytes. `render` feeds the flash
 * download first where one is needed, then the stream, then a last layer command, and reads the
 * picture from the model. Direct prints go through a cache that the const methods fill.
 */
#include "designer/screen_render.h"

#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"
#include "script/script_steps.h"
#include "sim/module_model.h"

#include <sstream>

namespace velno::designer {
namespace {

int modeCode(sim::LayerMode mode) {
    switch (mode) {
    case sim::LayerMode::Off:
        return 0;
    case sim::LayerMode::On:
        return 1;
    case sim::LayerMode::FastFlash:
        return 2;
    case sim::LayerMode::Flash:
        return 3;
    }
    return 1;
}

void append(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// The whole flash download of `rom` as the module reads it, answers aside.
Bytes downloadBytes(const Bytes& rom) {
    const int pages = module::flashPageCount(static_cast<std::int32_t>(rom.size()));
    Bytes out = cmd::downloadRequest();
    // The page count goes low byte first: 300 pages are sent as 44, 1.
    out.push_back(static_cast<std::uint8_t>(pages % 256));
    out.push_back(static_cast<std::uint8_t>(pages / 256));
    append(out, kEraseWord);
    for (int page = 0; page < pages; ++page) {
        const size_t from = size_t(page) * module::kFlashPageSize;
        Bytes bytes(module::kFlashPageSize, 0);
        // Both ends are clamped to the ROM's size, so a last page that is only partly filled keeps
        // zeros after the data, and a page wholly past the end stays all zeros.
        std::copy(rom.begin() + std::ptrdiff_t(std::min(from, rom.size())),
                  rom.begin() + std::ptrdiff_t(std::min(from + bytes.size(), rom.size())),
                  bytes.begin());
        out.insert(out.end(), bytes.begin(), bytes.end());
        append(out, kWriteWord);
    }
    return out;
}

bool usesFlash(const Screen& screen) {
    for (size_t item : screen.objectItems())
        if (screen.object(item)->kind == ObjectKind::FlashImage)
            return true;
    return false;
}

} // namespace

void ScreenRenderer::setFolder(std::filesystem::path folder) {
    if (folder != folder_)
        files_.clear();
    folder_ = std::move(folder);
}

const Bytes* ScreenRenderer::directPrint(const ScriptPrintBmp& print,
                                         std::vector<std::string>* problems) const {
    // An absolute `print.path` replaces the folder here, as `/` does for paths.
    const std::filesystem::path path = folder_ / std::filesystem::path(print.path);
    // Position and layer belong to the key because the kept bytes were prepared for them: one file
    // printed at two places makes two entries.
    const std::string key = path.string() + '\n' + std::to_string(print.x) + ' ' +
                            std::to_string(print.y) + ' ' + std::to_string(print.layer);
    if (const auto found = files_.find(key); found != files_.end())
        return &found->second;
    std::ostringstream err;
    const std::optional<step::DirectPrint> prepared =
        prepareDirectPrint(path, print.x, print.y, print.layer, print.path, err);
    // A failure is not kept, so the next call tries the file again and reports it again.
    if (!prepared) {
        if (problems)
            problems->push_back(err.str());
        return nullptr;
    }
    // Map entries do not move, so the pointer holds until `files_` is cleared.
    return &files_.emplace(key, prepared->wire).first->second;
}

Bytes ScreenRenderer::wire(const Screen& screen, std::vector<std::string>* problems) const {
    const ParsedScript parsed = parseCommandScript(writeScreen(screen), "screen");
    Bytes out;
    for (const ScriptStep& step : parsed.steps) {
        if (const auto* send = std::get_if<ScriptSend>(&step.action)) {
            out.insert(out.end(), send->bytes.begin(), send->bytes.end());
        } else if (const auto* bytes = std::get_if<ScriptBytes>(&step.action)) {
            out.insert(out.end(), bytes->bytes.begin(), bytes->bytes.end());
        } else if (const auto* print = std::get_if<ScriptPrintBmp>(&step.action)) {
            if (const Bytes* file = directPrint(*print, problems))
                out.insert(out.end(), file->begin(), file->end());
        }
    }
    return out;
}

RenderedScreen ScreenRenderer::render(const Screen& screen, std::array<bool, 3> hidden) const {
    RenderedScreen out;
    sim::ModuleModel model;
    if (!flashRom_.empty() && usesFlash(screen)) {
        model.feed(downloadBytes(flashRom_));
        model.takeReplies();
    }
    model.feed(wire(screen, &out.problems));
    model.takeReplies();
    // The command sets all three layers at once, so the modes the screen left are read back first.
    // With modes 1, 1, 3 and layer 2 hidden, it sends 1, 0, 3.
    std::array<std::uint8_t, 3> modes{};
    for (int n = 1; n <= 3; ++n)
        modes[size_t(n - 1)] =
            hidden[size_t(n - 1)] ? 0 : static_cast<std::uint8_t>(modeCode(model.layerMode(n)));
    model.feed(cmd::layerMode(modes[0], modes[1], modes[2]));
    out.pixels = model.composite();
    out.backlight = model.backlight();
    out.contrast = model.contrast();
    return out;
}

} // namespace velno::designer
