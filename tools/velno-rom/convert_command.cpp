#include "tools/velno-rom/convert_command.h"

#include "picture/convert_files.h"
#include "protocol/translatable_text.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace velno {

namespace {

constexpr const char* kConvertUsage = QT_TRANSLATE_NOOP(
    "velno-rom",
    "Usage: velno-rom convert IN... -o DIR [options]\n"
    "\n"
    "Converts pictures (PNG, JPEG, GIF, SVG, and BMP of 1, 4, 8, 16, 24 or 32 bits per pixel;\n"
    "2-bit and 64-bit BMPs are refused) into one-bit BMP files that the BMP page and\n"
    "BmpImage.Rom take. Each IN becomes DIR/NAME.bmp, NAME being IN's name without its\n"
    "extension. A picture that cannot be converted, or a file that cannot be written, is named\n"
    "on stderr with the reason; the others are still converted, and the exit status is 1.\n"
    "An IN must be a regular file of at most 256 MiB (268435456 bytes); a FIFO, a device, a\n"
    "link or a larger file is refused at once. Files are written whole through a new file\n"
    "renamed over the name, never through a link.\n"
    "\n"
    "  -o DIR              the folder the BMP files are written into (made if missing)\n"
    "  --fit               fit inside 320x240, keeping the aspect ratio (the default)\n"
    "  --own-size          keep the picture's own size when it fits inside 320x240\n"
    "  --size WxH          exactly W x H pixels (1..320 x 1..240)\n"
    "  --threshold N       grey level 0..255 from which a pixel is light (default 128)\n"
    "  --brightness N      -255..255 added to every grey level (default 0)\n"
    "  --contrast N        -100..100 percent more or less contrast (default 0)\n"
    "  --dither KIND       none, floyd-steinberg, atkinson, bayer4 or bayer8 (default none)\n"
    "  --invert            dark and light swapped\n"
    "  --background COLOUR white or black behind transparent parts (default white)\n"
    "  --force             replace BMP files (or links) that already exist; a folder is\n"
    "                      never replaced\n");

// A text of velno-rom in the operator's language, {name}s replaced by the facts.
std::string said(const char* source,
                 std::initializer_list<std::pair<const char*, std::string>> facts = {}) {
    return coreText("velno-rom", source, facts);
}

int usage(const std::string& what, std::ostream& err) {
    err << "velno-rom convert: " << what << "\n"
        << said(QT_TRANSLATE_NOOP("velno-rom", "Try 'velno-rom convert --help'.")) << "\n";
    return 2;
}

std::optional<int> number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<QSize> sizeArgument(const std::string& text) {
    std::size_t at = text.find_first_of("xX");
    std::size_t skip = 1;
    if (at == std::string::npos) {
        at = text.find("\xC3\x97"); // ×
        skip = 2;
    }
    if (at == std::string::npos)
        return std::nullopt;
    const auto w = number(std::string_view(text).substr(0, at), 1, kPictureMaxWidth);
    const auto h = number(std::string_view(text).substr(at + skip), 1, kPictureMaxHeight);
    if (!w || !h)
        return std::nullopt;
    return QSize(*w, *h);
}

std::optional<Dither> ditherArgument(const std::string& text) {
    if (text == "none")
        return Dither::None;
    if (text == "floyd-steinberg")
        return Dither::FloydSteinberg;
    if (text == "atkinson")
        return Dither::Atkinson;
    if (text == "bayer4")
        return Dither::Bayer4;
    if (text == "bayer8")
        return Dither::Bayer8;
    return std::nullopt;
}

} // namespace

int runConvertCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    ConvertSettings settings;
    std::vector<std::string> inputs;
    std::optional<std::string> outDir;
    bool force = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.starts_with("--"))
            if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
            }
        // The value of an option: after "=" or the next argument.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < args.size())
                return args[++i];
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h") {
            out << said(kConvertUsage);
            return 0;
        } else if (arg == "-o" || arg == "--output") {
            outDir = value();
            if (!outDir || outDir->empty())
                return usage(said(QT_TRANSLATE_NOOP("velno-rom", "-o needs a folder")), err);
        } else if (arg == "--fit") {
            settings.size = PictureSize::Fit;
        } else if (arg == "--own-size") {
            settings.size = PictureSize::Own;
        } else if (arg == "--size") {
            const auto text = value();
            const auto size = text ? sizeArgument(*text) : std::nullopt;
            if (!size)
                return usage(
                    said(QT_TRANSLATE_NOOP("velno-rom", "--size takes WxH, W 1..320 and H 1..240")),
                    err);
            settings.size = PictureSize::Exact;
            settings.exact = *size;
        } else if (arg == "--threshold" || arg == "--brightness" || arg == "--contrast") {
            const int low = arg == "--threshold" ? 0 : arg == "--brightness" ? -255 : -100;
            const int high = arg == "--threshold" ? 255 : arg == "--brightness" ? 255 : 100;
            const auto text = value();
            const auto n = text ? number(*text, low, high) : std::nullopt;
            if (!n)
                return usage(said(QT_TRANSLATE_NOOP("velno-rom",
                                                    "{option} takes a number from {low} to {high}"),
                                  {{"option", arg},
                                   {"low", std::to_string(low)},
                                   {"high", std::to_string(high)}}),
                             err);
            (arg == "--threshold"    ? settings.threshold
             : arg == "--brightness" ? settings.brightness
                                     : settings.contrast) = *n;
        } else if (arg == "--dither") {
            const auto text = value();
            const auto kind = text ? ditherArgument(*text) : std::nullopt;
            if (!kind)
                return usage(
                    said(QT_TRANSLATE_NOOP(
                        "velno-rom",
                        "--dither takes none, floyd-steinberg, atkinson, bayer4 or bayer8")),
                    err);
            settings.dither = *kind;
        } else if (arg == "--invert") {
            settings.invert = true;
        } else if (arg == "--background") {
            const auto text = value();
            if (text == "white")
                settings.background = Background::White;
            else if (text == "black")
                settings.background = Background::Black;
            else
                return usage(
                    said(QT_TRANSLATE_NOOP("velno-rom", "--background takes white or black")), err);
        } else if (arg == "--force") {
            force = true;
        } else if (arg.starts_with("-") && arg != "-") {
            return usage(said(QT_TRANSLATE_NOOP("velno-rom", "unknown option '{option}'"),
                              {{"option", arg}}),
                         err);
        } else {
            inputs.push_back(args[i]);
        }
    }
    if (inputs.empty())
        return usage(said(QT_TRANSLATE_NOOP("velno-rom", "no picture given")), err);
    if (!outDir)
        return usage(said(QT_TRANSLATE_NOOP("velno-rom", "no output folder given (-o DIR)")), err);

    return convertPictureFiles(inputs, *outDir, settings, force, out, err);
}

} // namespace velno
