/*
 * Turns the words of a velno-rom call into work done by rom_commands.h and an exit status.
 * runVelnoRom takes the quiet, verbose and version switches out of the line, has one parser read
 * what stands before the command, and hands the rest in a RomCall to the function that
 * romCommands() lists for that name. Build, list, extract and export-c then read their words
 * through a CommandLine, whose stop() must be asked before the arguments are used. The same table
 * feeds the help text and the suggestions for a mistyped command.
 */
#include "tools/velno-rom/velno_rom_cli.h"

#include "images/file_name_order.h"
#include "protocol/nearest_words.h"
#include "script/c_export_file.h"
#include "tools/velno-rom/rom_commands.h"
#include "tools/velno-rom/velno_rom_words.h"
#include "translations/argument_bytes.h"
#include "translations/exit_status.h"
#include "translations/help_layout.h"
#include "translations/language.h"
#include "translations/option_refusal.h"
#include "translations/program_version.h"

#include <QCommandLineParser>

#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

namespace velno {

namespace {

namespace fs = std::filesystem;

int usageError(const std::string& what, std::ostream& err) {
    err << "velno-rom: " << what << "\n"
        << romToolText(QT_TRANSLATE_NOOP("velno-rom", "Try 'velno-rom --help'.")) << "\n";
    return kRomUsage;
}

// The options every command takes, wherever they stand before "--".
struct Telling {
    bool quiet = false;
    bool verbose = false;
    bool version = false;
};

// Takes the three switches out of `arguments` itself, so neither velno-rom's parser nor a
// command's has to know them. Whole words are compared: {"list", "-v", "a.rom"} becomes {"list",
// "a.rom"} with verbose set, while a joined "-qv" matches nothing and stays in the list.
Telling takeTelling(QStringList& arguments) {
    Telling telling;
    QStringList kept;
    bool rest = false;
    for (const QString& argument : arguments) {
        if (!rest && argument == QLatin1String("--"))
            rest = true;
        // `rest` is already set when the "--" itself gets here, so it falls through to `kept` with
        // all that follows it. The later parsers still need to see it: without it, a file named
        // "-v" would look like an option to them.
        if (!rest && (argument == QLatin1String("-q") || argument == QLatin1String("--quiet")))
            telling.quiet = true;
        else if (!rest &&
                 (argument == QLatin1String("-v") || argument == QLatin1String("--verbose")))
            telling.verbose = true;
        else if (!rest &&
                 (argument == QLatin1String("-V") || argument == QLatin1String("--version")))
            telling.version = true;
        else
            kept << argument;
    }
    arguments = kept;
    return telling;
}

// The names nearest to `typed` among `names`, as "a or b"; empty when none is near.
std::string nearest(const std::string& typed, const std::vector<std::string>& names,
                    const std::string& dashes = {}) {
    std::vector<std::string> near = nearestWords(typed, names);
    for (std::string& name : near)
        name.insert(0, dashes);
    return alternatives(near, romToolText(QT_TRANSLATE_NOOP("velno-rom", " or ")));
}

// The options of velno-rom and of its commands, without dashes, for "did you mean".
const std::vector<std::string> kOptionNames = {"help",    "quiet",    "verbose",
                                               "version", "language", "ones-black"};

// Declared ahead because of a circle: CommandLine::stop() prints the usage, the usage walks
// romCommands(), and that table points at functions which use CommandLine.
int printUsage(std::ostream& out);

// What the parser refused, in velno-rom's words; `takes` says what the command takes, for a
// value that is missing.
int refusal(const OptionRefusal& refused, const std::string& takes, std::ostream& err) {
    switch (refused.kind) {
    case OptionRefusal::Kind::UnknownOption:
        break;
    case OptionRefusal::Kind::MissingValue:
        // The option is not named here: `export-c DIR -o` is answered with the whole sentence on
        // what export-c takes, the same one a line without -o gets.
        return usageError(takes, err);
    case OptionRefusal::Kind::UnexpectedValue:
        return usageError(romToolText(QT_TRANSLATE_NOOP("velno-rom", "{option} takes no value"),
                                      {{"option", bytesOfArgument(refused.option)}}),
                          err);
    }
    const std::string typed = bytesOfArgument(refused.option);
    if (const std::string near = nearest(bytesOfArgument(refused.name()), kOptionNames, "--");
        !near.empty())
        return usageError(
            romToolText(QT_TRANSLATE_NOOP("velno-rom", "unknown option '{option}'; did you mean "
                                                       "{near}?"),
                        {{"option", typed}, {"near", near}}),
            err);
    return usageError(romToolText(QT_TRANSLATE_NOOP("velno-rom", "unknown option '{option}'"),
                                  {{"option", typed}}),
                      err);
}

// --verbose: the file a command wrote and its size.
void tellWritten(const fs::path& file, std::ostream& err) {
    // The error_code form of file_size does not throw when the size cannot be read; the line is
    // then left out and the command's exit status stays as it is.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec)
        return;
    err << "velno-rom: "
        << romToolText(QT_TRANSLATE_NOOP("velno-rom", "wrote {file}, {size} bytes"),
                       {{"file", escapedFileName(file.string())}, {"size", std::to_string(size)}})
        << "\n";
}

// One command's line: its own options and, after them, its arguments.
class CommandLine {
public:
    // `options` comes by value because help is added to it here, which gives every CommandLine -h
    // and --help without its caller listing them. A refusal is only stored: a constructor has no
    // exit status to return, so stop() reports it.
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
        // Help comes before the count of arguments, since `build --help` names no folder and would
        // otherwise be told that build takes one. It is printed only when no option was refused.
        if (parser_.isSet(help_) && !refused_)
            return printUsage(out);
        // A wrong count goes before a refused option: `build --foo` hears "build takes one
        // folder", while `build DIR --foo` hears about --foo.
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

// What a command of velno-rom is given: the words after its name, where its answers, what
// else it tells and its errors go, and how much it tells.
struct RomCall {
    // A reference, like the streams and `convert`, so it holds only while runVelnoRom runs; a
    // command must not keep it beyond its return.
    const QStringList& line;
    std::ostream& out;  // its answers (list's records)
    std::ostream& told; // what it tells besides: nowhere under --quiet
    std::ostream& err;
    Telling telling;
    const RomSubcommand& convert;
};

// Serves both commands because each takes exactly one word and no option but help. List gets
// `out`, as its records are the answer asked for and must show under --quiet; build gets `told`,
// which --quiet silences.
int runBuildOrList(const RomCall& call, bool build) {
    const std::string takes =
        build ? romToolText(QT_TRANSLATE_NOOP("velno-rom", "build takes one folder"))
              : romToolText(QT_TRANSLATE_NOOP("velno-rom", "list takes one file"));
    const CommandLine read(call.line, {});
    if (const auto stop = read.stop(read.arguments().size() == 1, takes, call.out, call.err))
        return *stop;
    if (!build)
        return listRomFile(read.arguments()[0], call.out, call.err);
    const int status = buildRomInFolder(read.arguments()[0], call.told, call.err);
    if (call.telling.verbose)
        tellWritten(fs::path(read.arguments()[0]) / "BmpImage.Rom", call.err);
    return status;
}

int runBuild(const RomCall& call) {
    return runBuildOrList(call, true);
}

int runList(const RomCall& call) {
    return runBuildOrList(call, false);
}

int runExtract(const RomCall& call) {
    const QCommandLineOption onesBlack(QStringLiteral("ones-black"));
    const CommandLine read(call.line, {onesBlack});
    if (const auto stop = read.stop(
            read.arguments().size() == 2,
            romToolText(QT_TRANSLATE_NOOP("velno-rom", "extract takes one file and one folder")),
            call.out, call.err))
        return *stop;
    return extractRomFile(read.arguments()[0], read.arguments()[1], read.isSet(onesBlack),
                          call.told, call.err);
}

// -o is required although it has the form of an option: isSet(output) is part of the completeness
// test. Its value name FILE makes the parser take the next word as its value; without that name
// the word would count as a second positional argument and the size test would fail.
int runExportC(const RomCall& call) {
    const QCommandLineOption output(QStringLiteral("o"), {}, QStringLiteral("FILE"));
    const CommandLine read(call.line, {output});
    if (const auto stop = read.stop(
            read.arguments().size() == 1 && read.isSet(output),
            romToolText(QT_TRANSLATE_NOOP(
                "velno-rom", "export-c takes a folder or file, -o and the C file to write")),
            call.out, call.err))
        return *stop;
    const std::string target = read.value(output);
    // exportRomC counts on a name that makes a C identifier, so the test comes first. A bad name
    // is thus a usage error with status 2, told before any ROM is built or read.
    if (const auto refused = cFileNameRefusal(target, true))
        return usageError(*refused, call.err);
    const int status = exportRomC(read.arguments()[0], target, call.told, call.err);
    if (call.telling.verbose)
        tellWritten(target, call.err);
    return status;
}

// Reads nothing itself, so `convert --help` and convert's own options reach the function passed
// in. Quiet shows there only as the stream `told`; verbose is not passed on.
int runConvert(const RomCall& call) {
    // Calling an empty std::function throws std::bad_function_call; a program that passes no
    // `convert` gets a message and status 2 instead.
    if (!call.convert)
        return usageError(romToolText(QT_TRANSLATE_NOOP(
                              "velno-rom", "convert is not part of this build (it needs Qt)")),
                          call.err);
    return call.convert(bytesOfArguments(call.line), call.told, call.err);
}

int runHelp(const RomCall& call) {
    return printUsage(call.out);
}

struct RomCommand {
    const char* name;
    const char* synopsis; // after "velno-rom"
    // QT_TRANSLATE_NOOP only marks the text for translators; printUsage looks the translation up
    // when it prints.
    const char* text;     // its help, in the source language
    int (*run)(const RomCall& call);
};

// velno-rom's commands, in the order its help lists them.
const std::vector<RomCommand>& romCommands() {
    static const std::vector<RomCommand> commands = {
        {"build", "build DIR",
         QT_TRANSLATE_NOOP("velno-rom",
                           "Packs every BMP file of DIR, in the order of the panel's file list, "
                           "into DIR/BmpImage.Rom and prints the lines of the status label: "
                           "\"NAME Add..\" for each image, then \"Total Size : ...h\". Files "
                           "passed over are named on stderr."),
         runBuild},
        {"list", "list FILE",
         QT_TRANSLATE_NOOP("velno-rom",
                           "Prints number, offset, width, height and pixel bytes of every record "
                           "of FILE and checks the chain (NextWordOffset of each record, the end "
                           "marker FF FF FF FF as the last four bytes). Exit status 1 when the "
                           "chain is broken."),
         runList},
        {"extract", "extract FILE DIR [--ones-black]",
         QT_TRANSLATE_NOOP(
             "velno-rom",
             "Writes every record of FILE as DIR/NUMBER.png, read as a 1-bit BMP pixel array: "
             "rows bottom-up for a positive height, top-down for a negative one, rows padded to 4 "
             "bytes, the leftmost pixel in the most significant bit. The ROM carries no colour "
             "table, so the usual one of monochrome BMP files is assumed: bit 0 black, bit 1 "
             "white. --ones-black draws bit 1 black instead."),
         runExtract},
        {"export-c", "export-c DIR|FILE -o NAME.c",
         QT_TRANSLATE_NOOP(
             "velno-rom",
             "Writes the image ROM of DIR (built in memory as the BMP page builds it) or of a "
             "built FILE as C for a microcontroller: const uint8_t NAME[] and const size_t "
             "NAME_size, with a comment table of image numbers and file names. Flash it with the "
             "firmware library's velno_download_P(dev, NAME, NAME_size)."),
         runExportC},
        {"convert", "convert IN... -o DIR [options]",
         QT_TRANSLATE_NOOP("velno-rom", "Converts pictures (PNG, JPEG, GIF, BMP, SVG) into "
                                        "one-bit BMP files; see 'velno-rom convert --help'."),
         runConvert},
        {"help", "--help", QT_TRANSLATE_NOOP("velno-rom", "This text."), runHelp},
    };
    return commands;
}

int printUsage(std::ostream& out) {
    out << romToolText(QT_TRANSLATE_NOOP("velno-rom", "Usage: velno-rom COMMAND ...")) << "\n\n"
        << help::wrapped(romToolText(QT_TRANSLATE_NOOP(
               "velno-rom", "Builds, lists and extracts \"BmpImage.Rom\", the image ROM file that "
                            "the VELNO panel downloads into the module's flash.")))
        << "\n\n"
        << romToolText(QT_TRANSLATE_NOOP("velno-rom", "Commands:")) << "\n";
    for (const RomCommand& command : romCommands())
        out << "  velno-rom " << command.synopsis << "\n      "
            << help::wrapped(romToolText(command.text), 6) << "\n";
    // 16 is the length of the longest term, "--language en|ko"; a longer term needs a larger
    // number here for the descriptions to line up.
    const auto row = [&](const char* term, const std::string& text) {
        out << help::row(term, text, help::descriptionColumn(16));
    };
    out << "\n" << romToolText(QT_TRANSLATE_NOOP("velno-rom", "Options of every command:")) << "\n";
    row("-q, --quiet",
        romToolText(QT_TRANSLATE_NOOP("velno-rom", "only errors and the answers asked for")));
    row("-v, --verbose",
        romToolText(QT_TRANSLATE_NOOP("velno-rom", "each file written, with its size, on stderr")));
    row("-V, --version",
        romToolText(QT_TRANSLATE_NOOP("velno-rom", "the program's version and the Qt version")));
    row("--language en|ko", languageOptionDescription().toStdString());
    out << "\n" << exitStatusTable();
    return kRomDone;
}

} // namespace

int runVelnoRom(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const RomSubcommand& convert) {
    QStringList arguments = textsOfArguments(args);
    const Telling telling = takeTelling(arguments);
    // Wins over the rest of the line: `velno-rom list -V` prints the version and does not ask for
    // a file.
    if (telling.version) {
        out << versionLine("velno-rom", VELNO_VERSION) << "\n";
        return kRomDone;
    }
    if (arguments.isEmpty())
        return usageError(romToolText(QT_TRANSLATE_NOOP("velno-rom", "no command given")), err);
    // Under --quiet only the answer asked for (list's records) and the errors are told.
    std::ostream nowhere(nullptr);
    // Both choices are std::ostream lvalues, so this binds to one of them without a copy. A stream
    // with a null buffer drops what is written to it.
    std::ostream& told = telling.quiet ? nowhere : out;
    // The options before the command are velno-rom's own; everything from the command on is the
    // command's, read by it.
    QCommandLineParser program;
    // Ends the search for options at the first word that is not one. In `extract FILE DIR
    // --ones-black` this parser would otherwise meet --ones-black, which it does not know; `list
    // --help` is left to list in the same way.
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
    // Removes the name from `line`, so the commands count only their own words: `list a.rom`
    // leaves one.
    const std::string command = bytesOfArgument(line.takeFirst());

    for (const RomCommand& each : romCommands())
        if (command == each.name)
            return each.run(RomCall{line, out, told, err, telling, convert});
    std::vector<std::string> names;
    for (const RomCommand& each : romCommands())
        names.emplace_back(each.name);
    if (const std::string near = nearest(command, names); !near.empty())
        return usageError(romToolText(QT_TRANSLATE_NOOP("velno-rom", "unknown command '{command}'; "
                                                                     "did you mean {near}?"),
                                      {{"command", command}, {"near", near}}),
                          err);
    return usageError(romToolText(QT_TRANSLATE_NOOP("velno-rom", "unknown command '{command}'"),
                                  {{"command", command}}),
                      err);
}

} // namespace velno
