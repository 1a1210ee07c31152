#include "tools/velno-rom/velno_rom_cli.h"

#include "images/rom_commands.h"
#include "images/rom_tool_words.h"
#include "script/c_export_file.h"
#include "translations/argument_bytes.h"
#include "translations/language.h"
#include "translations/option_refusal.h"

#include <QCommandLineParser>

#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

namespace velno {

namespace {

constexpr const char* kUsage = QT_TRANSLATE_NOOP(
    "velno-rom",
    "Usage: velno-rom COMMAND ...\n"
    "\n"
    "Builds, lists and extracts \"BmpImage.Rom\", the image ROM file that the VELNO panel\n"
    "downloads into the module's flash.\n"
    "\n"
    "  velno-rom build DIR\n"
    "      Packs every BMP file of DIR, in the order of the panel's file list, into\n"
    "      DIR/BmpImage.Rom and prints the lines of the status label: \"NAME Add..\" for each\n"
    "      image, then \"Total Size : ...h\". Files passed over are named on stderr.\n"
    "  velno-rom list FILE\n"
    "      Prints number, offset, width, height and pixel bytes of every record of FILE and\n"
    "      checks the chain (NextWordOffset of each record, the end marker FF FF FF FF as the\n"
    "      last four bytes). Exit status 1 when the chain is broken.\n"
    "  velno-rom extract FILE DIR [--ones-black]\n"
    "      Writes every record of FILE as DIR/NUMBER.png, read as a 1-bit BMP pixel array:\n"
    "      rows bottom-up for a positive height, top-down for a negative one, rows padded to\n"
    "      4 bytes, the leftmost pixel in the most significant bit. The ROM carries no colour\n"
    "      table, so the usual one of monochrome BMP files is assumed: bit 0 black, bit 1\n"
    "      white. --ones-black draws bit 1 black instead.\n"
    "  velno-rom export-c DIR|FILE -o NAME.c\n"
    "      Writes the image ROM of DIR (built in memory as the BMP page builds it) or of a\n"
    "      built FILE as C for a microcontroller: const uint8_t NAME[] and const size_t\n"
    "      NAME_size, with a comment table of image numbers and file names. Flash it with the\n"
    "      firmware library's velno_download_P(dev, NAME, NAME_size).\n"
    "  velno-rom convert IN... -o DIR [options]\n"
    "      Converts pictures (PNG, JPEG, GIF, BMP, SVG) into one-bit BMP files; see\n"
    "      'velno-rom convert --help'.\n"
    "  velno-rom --help\n"
    "      This text.\n");

int usageError(const std::string& what, std::ostream& err) {
    err << "velno-rom: " << what << "\n"
        << romToolText(QT_TRANSLATE_NOOP("velno-rom", "Try 'velno-rom --help'.")) << "\n";
    return 2;
}

int printUsage(std::ostream& out) {
    out << romToolText(kUsage) << languageOptionHelp().toStdString();
    return 0;
}

// What the parser refused, in velno-rom's words; `takes` says what the command takes, for a
// value that is missing.
int refusal(const OptionRefusal& refused, const std::string& takes, std::ostream& err) {
    switch (refused.kind) {
    case OptionRefusal::Kind::UnknownOption:
        break;
    case OptionRefusal::Kind::MissingValue:
        return usageError(takes, err);
    case OptionRefusal::Kind::UnexpectedValue:
        return usageError(romToolText(QT_TRANSLATE_NOOP("velno-rom", "{option} takes no value"),
                                      {{"option", bytesOfArgument(refused.option)}}),
                          err);
    }
    return usageError(romToolText(QT_TRANSLATE_NOOP("velno-rom", "unknown option '{option}'"),
                                  {{"option", bytesOfArgument(refused.option)}}),
                      err);
}

// One command's line: its own options and, after them, its arguments.
class CommandLine {
public:
    CommandLine(const QStringList& arguments, QList<QCommandLineOption> options)
        : help_(QStringList{QStringLiteral("h"), QStringLiteral("help")}) {
        options << help_;
        refused_ = readOptions(parser_, options, arguments);
        arguments_ = bytesOfArguments(parser_.positionalArguments());
    }

    // The exit status when the line is not for the command's work: its help was asked for, it
    // holds other than what the command takes (`complete` false: told in the words it has
    // always been told in, before anything about an option), or an option was refused.
    std::optional<int> stop(bool complete, const std::string& takes, std::ostream& out,
                            std::ostream& err) const {
        if (parser_.isSet(help_) && !refused_)
            return printUsage(out);
        if (!complete)
            return usageError(takes, err);
        if (refused_)
            return refusal(*refused_, takes, err);
        return std::nullopt;
    }

    const std::vector<std::string>& arguments() const { return arguments_; }
    bool isSet(const QCommandLineOption& option) const { return parser_.isSet(option); }
    std::string value(const QCommandLineOption& option) const {
        return bytesOfArgument(parser_.value(option));
    }

private:
    QCommandLineOption help_;
    QCommandLineParser parser_;
    std::optional<OptionRefusal> refused_;
    std::vector<std::string> arguments_;
};

} // namespace

int runVelnoRom(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const RomSubcommand& convert) {
    if (args.empty())
        return usageError(romToolText(QT_TRANSLATE_NOOP("velno-rom", "no command given")), err);
    const QStringList arguments = textsOfArguments(args);
    // The options before the command are velno-rom's own; everything from the command on is the
    // command's, read by it.
    QCommandLineParser program;
    program.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    if (const auto refused = readOptions(program, {help}, arguments))
        return refusal(*refused, romToolText(QT_TRANSLATE_NOOP("velno-rom", "no command given")),
                       err);
    QStringList line = program.positionalArguments();
    if (program.isSet(help) || (!line.isEmpty() && line.constFirst() == QLatin1String("help")))
        return printUsage(out);
    if (line.isEmpty())
        return usageError(romToolText(QT_TRANSLATE_NOOP("velno-rom", "no command given")), err);
    const std::string command = bytesOfArgument(line.takeFirst());

    if (command == "build" || command == "list") {
        const std::string takes =
            command == "build"
                ? romToolText(QT_TRANSLATE_NOOP("velno-rom", "build takes one folder"))
                : romToolText(QT_TRANSLATE_NOOP("velno-rom", "list takes one file"));
        const CommandLine read(line, {});
        if (const auto stop = read.stop(read.arguments().size() == 1, takes, out, err))
            return *stop;
        return command == "build" ? buildRomInFolder(read.arguments()[0], out, err)
                                  : listRomFile(read.arguments()[0], out, err);
    }
    if (command == "extract") {
        const QCommandLineOption onesBlack(QStringLiteral("ones-black"));
        const CommandLine read(line, {onesBlack});
        if (const auto stop = read.stop(read.arguments().size() == 2,
                                        romToolText(QT_TRANSLATE_NOOP(
                                            "velno-rom", "extract takes one file and one folder")),
                                        out, err))
            return *stop;
        return extractRomFile(read.arguments()[0], read.arguments()[1], read.isSet(onesBlack), out,
                              err);
    }
    if (command == "export-c") {
        const QCommandLineOption output(QStringLiteral("o"), {}, QStringLiteral("FILE"));
        const CommandLine read(line, {output});
        if (const auto stop = read.stop(
                read.arguments().size() == 1 && read.isSet(output),
                romToolText(QT_TRANSLATE_NOOP(
                    "velno-rom", "export-c takes a folder or file, -o and the C file to write")),
                out, err))
            return *stop;
        const std::string target = read.value(output);
        if (const auto refused = cFileNameRefusal(target, true))
            return usageError(*refused, err);
        return exportRomC(read.arguments()[0], target, out, err);
    }
    if (command == "convert") {
        if (!convert)
            return usageError(romToolText(QT_TRANSLATE_NOOP(
                                  "velno-rom", "convert is not part of this build (it needs Qt)")),
                              err);
        return convert(bytesOfArguments(line), out, err);
    }
    return usageError(romToolText(QT_TRANSLATE_NOOP("velno-rom", "unknown command '{command}'"),
                                  {{"command", command}}),
                      err);
}

} // namespace velno
