/*
 * Turns the arguments after "convert" into a ConvertSettings, a folder and a list of inputs, and
 * hands them to convertPictureFiles, whose status becomes the command's. One table,
 * kConvertOptions, feeds both the Qt parser and the help text, so an option added there reaches
 * both. Parsing goes in stages: refusals from readOptions first, then help, then the option values
 * in the order given, then the inputs and the folder. takeValue checks and stores one value, and
 * also words the complaint for an option left without its value. The first usage error ends the
 * run before a picture is touched.
 */
#include "tools/velno-rom/convert_command.h"

#include "protocol/module_interface.h"
#include "protocol/nearest_words.h"
#include "tools/velno-rom/convert_files.h"
#include "tools/velno-rom/velno_rom_words.h"
#include "translations/argument_bytes.h"
#include "translations/help_layout.h"
#include "translations/language.h"
#include "translations/option_refusal.h"

#include <QCommandLineParser>

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

namespace velno {

namespace {

// convert's options, each declared once with its help.
struct ConvertOption {
    const char* name;
    const char* alias;     // a second name, or nullptr
    const char* valueName; // "" for a switch
    const char* help;
};
// An option that takes a value also needs a branch in takeValue, which accepts a name it does not
// know and stores nothing; a new switch needs handling in runConvertCommand. The order here is the
// order of the help rows. QT_TRANSLATE_NOOP only marks the text for extraction, and the lookup
// happens later through romToolText.
const ConvertOption kConvertOptions[] = {
    {"o", "output", "DIR",
     QT_TRANSLATE_NOOP("velno-rom", "the folder the BMP files are written into (made if missing)")},
    {"fit", nullptr, "",
     QT_TRANSLATE_NOOP("velno-rom",
                       "fit inside {width}x{height}, keeping the aspect ratio (the default)")},
    {"own-size", nullptr, "",
     QT_TRANSLATE_NOOP("velno-rom", "keep the picture's own size when it fits inside "
                                    "{width}x{height}")},
    {"size", nullptr, "WxH",
     QT_TRANSLATE_NOOP("velno-rom", "exactly W x H pixels (1..{width} x 1..{height})")},
    {"threshold", nullptr, "N",
     QT_TRANSLATE_NOOP("velno-rom", "grey level 0..255 from which a pixel is light (default 128)")},
    {"brightness", nullptr, "N",
     QT_TRANSLATE_NOOP("velno-rom", "-255..255 added to every grey level (default 0)")},
    {"contrast", nullptr, "N",
     QT_TRANSLATE_NOOP("velno-rom", "-100..100 percent more or less contrast (default 0)")},
    {"dither", nullptr, "KIND",
     QT_TRANSLATE_NOOP("velno-rom",
                       "none, floyd-steinberg, atkinson, bayer4 or bayer8 (default none)")},
    {"invert", nullptr, "", QT_TRANSLATE_NOOP("velno-rom", "dark and light swapped")},
    {"background", nullptr, "COLOUR",
     QT_TRANSLATE_NOOP("velno-rom", "white or black behind transparent parts (default white)")},
    {"force", nullptr, "",
     QT_TRANSLATE_NOOP("velno-rom", "replace BMP files (or links) that already exist; a folder "
                                    "is never replaced")},
    {"h", "help", "", QT_TRANSLATE_NOOP("velno-rom", "this text")},
};

// One letter gets one dash and a longer name two: "o" gives "-o", "output" gives "--output".
std::string spelled(const char* name) {
    return (std::string_view(name).size() == 1 ? "-" : "--") + std::string(name);
}

std::string convertUsage() {
    const std::vector<std::pair<const char*, std::string>> facts = {
        {"width", std::to_string(module::kScreenWidth)},
        {"height", std::to_string(module::kScreenHeight)}};
    const auto said = [&](const char* text) { return romToolText(text, {facts[0], facts[1]}); };
    std::string out =
        said(QT_TRANSLATE_NOOP("velno-rom", "Usage: velno-rom convert IN... -o DIR [options]")) +
        "\n\n" +
        help::wrapped(said(QT_TRANSLATE_NOOP(
            "velno-rom",
            "Converts pictures (PNG, JPEG, GIF, SVG, and BMP of 1, 4, 8, 16, 24 or 32 bits per "
            "pixel; 2-bit and 64-bit BMPs are refused) into one-bit BMP files that the BMP page "
            "and BmpImage.Rom take. Each IN becomes DIR/NAME.bmp, NAME being IN's name without "
            "its extension. A picture that cannot be converted, or a file that cannot be "
            "written, is named on stderr with the reason; the others are still converted, and "
            "the exit status is 1. An IN must be a regular file of at most 256 MiB (268435456 "
            "bytes); a FIFO, a device, a link or a larger file is refused at once. Files are "
            "written whole through a new file renamed over the name, never through a link."))) +
        "\n\n" + said(QT_TRANSLATE_NOOP("velno-rom", "Options of convert:")) + "\n";
    std::vector<std::pair<std::string, std::string>> rows;
    for (const ConvertOption& option : kConvertOptions) {
        std::string term = spelled(option.name);
        if (option.alias)
            term += ", " + spelled(option.alias);
        if (*option.valueName)
            term += std::string(" ") + option.valueName;
        rows.emplace_back(term, said(option.help));
    }
    rows.emplace_back("--language en|ko", languageOptionDescription().toStdString());
    // With the present options the longest term is "--background COLOUR", 19 characters, and every
    // row gets the description column worked out from that.
    std::size_t widest = 0;
    for (const auto& row : rows)
        widest = std::max(widest, row.first.size());
    for (const auto& [term, text] : rows)
        out += help::row(term, text, help::descriptionColumn(static_cast<int>(widest)));
    return out;
}

// Callers return this result directly, so a usage error is one line with the reason, a hint and
// exit status 2. `what` arrives already translated.
int usage(const std::string& what, std::ostream& err) {
    err << "velno-rom convert: " << what << "\n"
        << romToolText(QT_TRANSLATE_NOOP("velno-rom", "Try 'velno-rom convert --help'.")) << "\n";
    return 2;
}

// Accepts text only when the whole of it is a decimal number within low..high, both ends included.
// from_chars skips no spaces and takes no plus sign, so "+5", " 5" and "" fail, while "-5" is
// read.
std::optional<int> number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "12px" parses as 12 but stops at "p". A number
    // too large for int comes back as an error in ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Splits at the first x or X, or at a multiplication sign if there is neither, and lets number()
// judge both halves. "100x50" splits at 3 into 100 and 50; "x50" fails on its empty width and
// "1x2x3" on the height "2x3".
std::optional<QSize> sizeArgument(const std::string& text) {
    std::size_t at = text.find_first_of("xX");
    std::size_t skip = 1;
    if (at == std::string::npos) {
        at = text.find("\xC3\x97"); // ×
        // The sign is two bytes in UTF-8, and skipping one would leave its second byte in front of
        // the height.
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

// The match is exact, so "Atkinson" is refused. A new kind must also be added to the help text and
// to the refusal in takeValue, which spell the list out.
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

// What is wrong with the value of the option `name` (no dashes; `text` nothing when it has
// none), or nothing when the value is taken into `settings` or `outDir`.
std::optional<std::string> takeValue(const QString& name, const std::optional<QString>& text,
                                     ConvertSettings& settings,
                                     std::optional<std::string>& outDir) {
    // Stays empty when the option came without a value; each branch below then ends in its own
    // refusal, which is how runConvertCommand gets the wording for a missing value.
    const std::optional<std::string> value =
        text ? std::optional<std::string>(bytesOfArgument(*text)) : std::nullopt;
    if (name == QLatin1String("o") || name == QLatin1String("output")) {
        // An empty folder name is refused like a missing one, so outDir, once set, is not empty.
        if (!value || value->empty())
            return romToolText(QT_TRANSLATE_NOOP("velno-rom", "-o needs a folder"));
        outDir = value;
    } else if (name == QLatin1String("size")) {
        const auto size = value ? sizeArgument(*value) : std::nullopt;
        if (!size)
            return romToolText(
                QT_TRANSLATE_NOOP("velno-rom", "--size takes WxH, W 1..320 and H 1..240"));
        // Set together and only after the check, so a refused size leaves the settings as they
        // were.
        settings.size = PictureSize::Exact;
        settings.exact = *size;
    } else if (name == QLatin1String("threshold") || name == QLatin1String("brightness") ||
               name == QLatin1String("contrast")) {
        // Three options share this branch and differ only in range and target field; contrast is
        // what remains when the other two flags are false. For example, brightness gives
        // -255..255, and "300" is refused with those limits in the text.
        const bool threshold = name == QLatin1String("threshold");
        const bool brightness = name == QLatin1String("brightness");
        const int low = threshold ? 0 : brightness ? -255 : -100;
        const int high = threshold ? 255 : brightness ? 255 : 100;
        const auto n = value ? number(*value, low, high) : std::nullopt;
        if (!n)
            return romToolText(
                QT_TRANSLATE_NOOP("velno-rom", "{option} takes a number from {low} to {high}"),
                {{"option", "--" + name.toStdString()},
                 {"low", std::to_string(low)},
                 {"high", std::to_string(high)}});
        (threshold    ? settings.threshold
         : brightness ? settings.brightness
                      : settings.contrast) = *n;
    } else if (name == QLatin1String("dither")) {
        const auto kind = value ? ditherArgument(*value) : std::nullopt;
        if (!kind)
            return romToolText(QT_TRANSLATE_NOOP(
                "velno-rom", "--dither takes none, floyd-steinberg, atkinson, bayer4 or bayer8"));
        settings.dither = *kind;
    } else if (name == QLatin1String("background")) {
        if (value == "white")
            settings.background = Background::White;
        else if (value == "black")
            settings.background = Background::Black;
        else
            return romToolText(QT_TRANSLATE_NOOP("velno-rom", "--background takes white or black"));
    }
    return std::nullopt;
}

} // namespace

int runConvertCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const QStringList arguments = textsOfArguments(args);
    QList<QCommandLineOption> options;
    for (const ConvertOption& option : kConvertOptions) {
        QStringList names{QString::fromLatin1(option.name)};
        if (option.alias)
            names << QString::fromLatin1(option.alias);
        // Qt takes an empty value name as a switch and any other as an option that needs a value.
        options << QCommandLineOption(names, {}, QString::fromLatin1(option.valueName));
    }
    QCommandLineParser parser;
    ConvertSettings settings;
    std::optional<std::string> outDir;
    // Each kind of refusal ends in a usage error, so --help next to an unknown option does not
    // print the help.
    if (const auto refused = readOptions(parser, options, arguments)) {
        switch (refused->kind) {
        case OptionRefusal::Kind::UnknownOption:
            break;
        case OptionRefusal::Kind::MissingValue:
            // takeValue is called without a value only to get its complaint; a name it has no
            // complaint for goes on to the unknown-option text below.
            if (const auto wrong = takeValue(refused->name(), std::nullopt, settings, outDir))
                return usage(*wrong, err);
            break;
        case OptionRefusal::Kind::UnexpectedValue:
            return usage(romToolText(QT_TRANSLATE_NOOP("velno-rom", "{option} takes no value"),
                                     {{"option", bytesOfArgument(refused->option)}}),
                         err);
        }
        const std::vector<std::string> near = nearestOptionNames(options, refused->name());
        if (!near.empty())
            return usage(romToolText(QT_TRANSLATE_NOOP("velno-rom",
                                                       "unknown option '{option}'; did you mean "
                                                       "{near}?"),
                                     {{"option", bytesOfArgument(refused->option)},
                                      {"near", alternatives(near, romToolText(QT_TRANSLATE_NOOP(
                                                                      "velno-rom", " or ")))}}),
                         err);
        return usage(romToolText(QT_TRANSLATE_NOOP("velno-rom", "unknown option '{option}'"),
                                 {{"option", bytesOfArgument(refused->option)}}),
                     err);
    }
    // Looked at before the values are checked, so "--help --size 0x0" prints the help. -h counts
    // too, as Qt treats it as the same option.
    if (parser.isSet(QStringLiteral("help"))) {
        out << convertUsage();
        return kRomDone;
    }
    // In the order given, so that the last of --fit, --own-size and --size counts and the first
    // bad value is the one told.
    for (const GivenOption& given : givenOptions(parser, options)) {
        // "--size 100x50 --fit" ends with Fit, and "--fit --size 100x50" with Exact. --force
        // stores nothing here; isSet reads it below.
        if (given.name == QLatin1String("fit"))
            settings.size = PictureSize::Fit;
        else if (given.name == QLatin1String("own-size"))
            settings.size = PictureSize::Own;
        else if (given.name == QLatin1String("invert"))
            settings.invert = true;
        else if (given.value)
            if (const auto wrong = takeValue(given.name, given.value, settings, outDir))
                return usage(*wrong, err);
    }
    const std::vector<std::string> inputs = bytesOfArguments(parser.positionalArguments());
    if (inputs.empty())
        return usage(romToolText(QT_TRANSLATE_NOOP("velno-rom", "no picture given")), err);
    // outDir is still empty only if no -o was given; the last -o wins, as takeValue overwrites it.
    if (!outDir)
        return usage(romToolText(QT_TRANSLATE_NOOP("velno-rom", "no output folder given (-o DIR)")),
                     err);
    return convertPictureFiles(inputs, *outDir, settings, parser.isSet(QStringLiteral("force")),
                               out, err);
}

} // namespace velno
