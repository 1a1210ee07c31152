/*
 * Holds the table of velno's commands and the functions behind them. Most of these functions check
 * their arguments, build a StepList and pass it to CommandCall::runOnPorts(), which adds a rate
 * search for --baud auto and calls runJobs(). The others print a listing, write a C file or, for
 * listen and decode, are defined elsewhere and only named in the table. Arguments are checked and
 * files prepared before a step list is run, so that a mistake ends with kUsage and nothing sent.
 * Translatable texts are marked where they stand and looked up when said() is called.
 */
#include "tools/velno/velno_commands.h"

#include "images/direct_print.h"
#include "images/file_name_order.h"
#include "protocol/field_value.h"
#include "protocol/module_interface.h"
#include "script/byte_entry.h"
#include "script/c_export_file.h"
#include "script/command_script.h"
#include "script/script_steps.h"
#include "tools/velno/command_listing.h"
#include "tools/velno/port_runs.h"
#include "tools/velno/tap_report.h"
#include "tools/velno/velno_words.h"

#include <QCoreApplication>

#include <iostream>
#include <optional>

namespace velno::cli {

namespace {

// What a script read from standard input is called in messages.
const char* const kStandardInput = "(standard input)";

// One demonstration under the two names a user may type, the short one and the caption, with the
// kind that the step carries.
struct DemoName {
    const char* shortName;
    const char* caption;
    DemoKind kind;
};
// The short names are also written out in the message of runDemo() and in the help of demo, which
// gives their number as well, so a new entry needs those texts changed too.
const DemoName kDemos[] = {
    {"text1", "Text Demo 1", DemoKind::TextDemo1},
    {"text2", "Text Demo 2", DemoKind::TextDemo2},
    {"text3", "Text Demo 3", DemoKind::TextDemo3},
    {"line", "Line Graphic Demo", DemoKind::LineGraphic},
    {"box", "Box Graphic Demo", DemoKind::BoxGraphic},
    {"circle", "Circle Graphic Demo", DemoKind::CircleGraphic},
    {"ellipse", "Ellipse Graphic Demo", DemoKind::EllipseGraphic},
};

// Gives nullopt for text that is not a whole decimal number, for zero, for negative numbers and
// for those too large for an int. runBaud() then treats such text like a rate that is not in the
// table.
std::optional<int> positive(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

// Wraps a single action as a list, since runJobs() takes lists only. The action is taken by value
// and moved, so a large one, such as a prepared download, can be handed over with std::move.
StepList oneStep(step::Action action) {
    StepList steps;
    steps.emplace_back(std::move(action));
    return steps;
}

// Whether the command was given `count` arguments; says what it takes when it was not.
bool takes(const CommandCall& call, const char* command, int count, const char* what) {
    if (call.arguments.size() == count)
        return true;
    // The message is printed here and the status of usage() is not used: callers return kUsage
    // themselves when this gives false. what is a marked but untranslated text, so it goes through
    // said() before it is put into the sentence.
    usage(said(QT_TRANSLATE_NOOP("velno", "{command} takes {what}"),
               {{"command", command}, {"what", said(what)}}));
    return false;
}

// The words stay separate as the shell gave them, so a quoted text such as "TARVIMO VELNO" remains
// one argument with its blank. An error from the parser already says what was expected and is
// printed as it is.
int runSend(CommandCall& call) {
    std::vector<std::string> words;
    for (const QString& word : call.arguments)
        words.push_back(word.toStdString());
    const ParsedCommand parsed = parseCommandWords(words);
    if (!parsed.ok()) {
        std::cerr << "velno: send: " << parsed.error << "\n";
        return kUsage;
    }
    return call.runOnPorts(oneStep(step::commandStep(*parsed.send)));
}

int runSendBytes(CommandCall& call) {
    if (call.arguments.isEmpty())
        return usage(said(QT_TRANSLATE_NOOP("velno", "send-bytes takes the bytes to send")));
    // The words are joined before parsing, so the column in an error counts along the joined text
    // and not within one word: for 1B 4G the text is "1B 4G", and the second word begins after
    // three characters.
    const std::string entry = call.arguments.join(QLatin1Char(' ')).toStdString();
    const ByteEntry parsed = parseByteEntry(entry);
    if (!parsed.ok()) {
        std::cerr << "velno: send-bytes: "
                  << said(QT_TRANSLATE_NOOP("velno", "'{entry}': column {column}: {why}"),
                          {{"entry", escapedFileName(entry)},
                           {"column", std::to_string(parsed.error->column)},
                           {"why", parsed.error->message}})
                  << "\n";
        return kUsage;
    }
    return call.runOnPorts(oneStep(ScriptBytes{parsed.bytes}));
}

// Needs no port and sends nothing; it prints the same list whatever options were given.
int runCommands(CommandCall& call) {
    if (!call.arguments.isEmpty())
        return usage(said(QT_TRANSLATE_NOOP("velno", "commands takes no argument")));
    std::cout << commandListing();
    return kDone;
}

// Shared by id and free, which differ just in the question. command is needed for the message when
// an argument was given by mistake.
int ask(CommandCall& call, const char* command, step::Query query) {
    if (!takes(call, command, 0, QT_TRANSLATE_NOOP("velno", "no argument")))
        return kUsage;
    return call.runOnPorts(oneStep(step::Ask{query}));
}

int runId(CommandCall& call) {
    return ask(call, "id", step::Query::Id);
}

int runFree(CommandCall& call) {
    return ask(call, "free", step::Query::FreeBuffer);
}

int runBaud(CommandCall& call) {
    if (!takes(call, "baud", 1, QT_TRANSLATE_NOOP("velno", "one rate")))
        return kUsage;
    const QString& given = call.arguments[0];
    const auto rate = positive(given);
    // A rate must be a number and also one the module can select. Both failures leave option empty
    // and share one message that lists the selectable rates. A filled option implies a filled
    // rate, so both may be read without a further test below.
    const auto option = rate ? module::baudOptionOf(*rate) : std::nullopt;
    if (!option) {
        std::cerr << "velno: baud: "
                  << said(QT_TRANSLATE_NOOP("velno", "expected a rate: {rates}, got {value}"),
                          {{"rates", module::selectableBaudRatesText(
                                         said(QT_TRANSLATE_NOOP("velno", " or ")))},
                           {"value", quoted(given)}})
                  << "\n";
        return kUsage;
    }
    // The step carries both forms of the rate: the module is told the option number, and the PC
    // side is switched to the rate in bits per second.
    return call.runOnPorts(oneStep(ScriptBaud{*rate, *option}));
}

// Calls runJobs() itself and not runOnPorts(), which would put a second search in front for --baud
// auto. The true in FindRate marks the search as the command's own; runOnPorts() passes false for
// a search that merely comes before other steps.
int runDetect(CommandCall& call) {
    if (!takes(call, "detect", 0, QT_TRANSLATE_NOOP("velno", "no argument")))
        return kUsage;
    return runJobs(call.ports, call.settings, oneStep(step::FindRate{true}),
                   call.barOut ? *call.barOut : std::cerr,
                   Telling{call.isSet("quiet"), call.isSet("verbose")});
}

int runPrintBmp(CommandCall& call) {
    if (!takes(call, "print-bmp", 1, QT_TRANSLATE_NOOP("velno", "one file")))
        return kUsage;
    // Reads one numeric option. An option that was not given yields its fallback without
    // conversion; a bad value is told on standard error with its valid range and yields nullopt.
    const auto field = [&](const char* name, ArgKind kind, int fallback) -> std::optional<int> {
        if (!call.isSet(name))
            return fallback;
        const QString given = call.value(name);
        const FieldValueResult value = convertField(given.toStdString(), kind);
        if (!value.ok())
            std::cerr << "velno: print-bmp: --" << name << " " << quoted(given) << ": "
                      << rangeHint(kind) << "\n";
        return value.value;
    };
    const auto x = field("x", ArgKind::Word, 0);
    const auto y = field("y", ArgKind::Word, 0);
    const auto layer = field("layer", ArgKind::Byte, 2);
    // Tested after all three were read, so a call with a bad x and a bad layer has both named at
    // once.
    if (!x || !y || !layer)
        return kUsage;
    // The casts to 16 and 8 bits rely on field() having held the values to the range of their
    // ArgKind: Word for x and y, Byte for the layer. A change of kind above needs the matching
    // cast here.
    auto print =
        prepareDirectPrint(call.arguments[0].toStdString(), static_cast<std::uint16_t>(*x),
                           static_cast<std::uint16_t>(*y), static_cast<std::uint8_t>(*layer),
                           "print-bmp: ", std::cerr, call.isSet("raw"));
    // prepareDirectPrint() was given standard error and a prefix for its messages, so nothing more
    // is printed when it yields no step.
    if (!print)
        return kUsage;
    return call.runOnPorts(oneStep(std::move(*print)));
}

// The lines about building the ROM go to call.told() and vanish with --quiet, while errors go to
// standard error in either case.
int runDownload(CommandCall& call) {
    if (!takes(call, "download", 1, QT_TRANSLATE_NOOP("velno", "one folder or .Rom file")))
        return kUsage;
    // The folder's "BmpImage.Rom" is written once a port has opened.
    auto download = prepareDownload(call.arguments[0].toStdString(), "download: ", call.told(),
                                    std::cerr, RomFileWrite::WhenSending);
    if (!download)
        return kUsage;
    // Set on the prepared step, as --fast concerns the sending and plays no part in preparing the
    // file.
    download->fast = call.isSet("fast");
    return call.runOnPorts(oneStep(std::move(*download)));
}

// The whole script is read and prepared before a port is used, so an error in its last line still
// means that nothing was sent.
int runScript(CommandCall& call) {
    if (!takes(call, "run", 1, QT_TRANSLATE_NOOP("velno", "one script")))
        return kUsage;
    // "-": the script comes from standard input, bounded as a file is; its relative paths are
    // taken from the current folder.
    std::optional<StepList> script;
    if (call.arguments[0] == QLatin1String("-")) {
        const auto text = readScriptText(std::cin, kStandardInput, std::cerr);
        // The empty folder argument stands where a script file's own folder would be. The name of
        // standard input is given both to the reader and to the parser, so their messages call the
        // source the same.
        if (text)
            script = prepareScriptText(*text, kStandardInput, {}, call.told(), std::cerr);
    } else {
        script = prepareScript(call.arguments[0].toStdString(), call.told(), std::cerr);
    }
    // Both ways of reading leave script empty on failure, and the reason has already gone to
    // standard error.
    if (!script)
        return kUsage;
    // --pace takes one value so far, buffer. It changes the settings of this call, which
    // runOnPorts() then hands to each port.
    if (call.isSet("pace")) {
        if (call.value("pace") != QLatin1String("buffer"))
            return usage(said(QT_TRANSLATE_NOOP("velno", "--pace takes buffer")));
        call.settings.paceToBuffer = true;
    }
    return call.runOnPorts(*script);
}

// Works without a port: the script is turned into a C file and the status of exportScriptC() is
// returned as it is. A missing -o and a wrong number of arguments get the same message, since it
// shows the whole form of the command.
int runExportC(CommandCall& call) {
    if (call.arguments.size() != 1 || !call.isSet("o"))
        return usage(said(
            QT_TRANSLATE_NOOP("velno", "export-c takes a script, -o and the C file to write")));
    return exportScriptC(call.arguments[0].toStdString(), call.value("o").toStdString(),
                         call.told(), std::cerr);
}

int runDemo(CommandCall& call) {
    // Joined by a blank, so that velno demo Line Graphic Demo works without quotes. Case is
    // ignored for both the short name and the caption.
    const QString wanted = call.arguments.join(QLatin1Char(' '));
    const DemoName* found = nullptr;
    // The names in the table differ from each other, so at most one entry matches and the loop
    // need not stop early.
    for (const DemoName& demo : kDemos)
        if (wanted.compare(QLatin1String(demo.shortName), Qt::CaseInsensitive) == 0 ||
            wanted.compare(QLatin1String(demo.caption), Qt::CaseInsensitive) == 0)
            found = &demo;
    if (!found) {
        std::cerr << "velno: demo: "
                  << said(QT_TRANSLATE_NOOP("velno", "expected text1, text2, text3, line, "
                                                     "box, circle or ellipse (or the "
                                                     "button's caption), got {value}"),
                          {{"value", quoted(wanted)}})
                  << "\n";
        return kUsage;
    }
    return call.runOnPorts(oneStep(step::Demo{found->kind}));
}

} // namespace

// Gives an empty string both for an option that is not set and for one that carries no value, such
// as --quiet. Use isSet() to learn whether an option was given.
QString CommandCall::value(const char* name) const {
    const auto it = set.find(QLatin1String(name));
    return it == set.end() ? QString() : it->second;
}

// The stream for what --quiet silences. A std::ostream without a buffer is in a failed state from
// the start and drops what is written to it, so callers need no test of their own. It is static
// because a reference to it is returned.
std::ostream& CommandCall::told() const {
    static std::ostream nowhere(nullptr);
    return isSet("quiet") ? nowhere : std::cout;
}

// The common way from a command to its ports. The settings and ports come from the call; steps are
// what the command wants done on each port, in order.
int CommandCall::runOnPorts(const StepList& steps) const {
    const Telling telling{isSet("quiet"), isSet("verbose")};
    // The port was not named: which one is used is said, as a mistaken default otherwise
    // passes in silence.
    if (!portGiven && !telling.quiet)
        std::cerr << said(QT_TRANSLATE_NOOP("velno", "velno: using {port} (no --port given)"),
                          {{"port", ports.value(0).toStdString()}})
                  << "\n";
    // Without --baud, value() is empty and the steps run as given at the rate in settings. barOut
    // is set by runVelno(); standard error serves a call that was built without it.
    if (value("baud") != QLatin1String("auto"))
        return runJobs(ports, settings, steps, barOut ? *barOut : std::cerr, telling);
    // --baud auto: the rate the module answers at is found first, and the steps run at it.
    StepList found = oneStep(step::FindRate{false});
    // The search must stand first in the list: the steps after it are sent at the rate it finds.
    found.append(steps);
    return runJobs(ports, settings, found, barOut ? *barOut : std::cerr, telling);
}

// The table is built at the first call and kept until the program ends, so pointers to its entries
// stay valid. The order of the values in an entry must follow the fields of CommandDeclaration.
// The text about several ports is null for a command that takes one port or none, and the flag
// before the function is false for commands, decode and export-c, which use no port. A new command
// needs an entry here and a function that takes a CommandCall.
const std::vector<CommandDeclaration>& commandDeclarations() {
    static const std::vector<CommandDeclaration> commands = {
        {"send", "NAME [ARG...]", QT_TRANSLATE_NOOP("velno", "send one command of the panel"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Sends one command of the panel: NAME is its two code letters or its button caption, "
             "in\n"
             "any case (velno send LINE 30 10 300 200, velno send LI 30 10 300 200, velno send CL "
             "0,\n"
             "velno send \"LINE TO\" 5 6, velno send PRINT \"TARVIMO VELNO\"). Numbers follow "
             "the\n"
             "panel's field rules; a bad argument is named with its valid range and nothing is "
             "sent.\n"
             "The text of PRINT, GPRINT and DPRINT takes the escapes \\r \\n \\t \\\\ and "
             "\\xHH.\n"),
         QT_TRANSLATE_NOOP("velno", "may be given several times: the command goes to every port"),
         true, runSend},
        {"send-bytes", "BYTES...",
         QT_TRANSLATE_NOOP("velno", "send bytes as they stand: hex (1B 43 4C 00) or \"text\""),
         QT_TRANSLATE_NOOP(
             "velno",
             "Sends bytes as they stand, whatever command they make, as the traffic monitor's\n"
             "\"Send bytes\" line does: hex, two digits a byte (velno send-bytes 1B 43 4C 00, or\n"
             "1B434C00), or text in double quotes with the escapes \\xHH \\r \\n \\t \\\\ and "
             "\\\"\n"
             "(velno send-bytes '\"AT\\r\\n\"'), in any mix; text outside ASCII goes out in code\n"
             "page 949. The words are joined by one blank. Any other word (4G, 0x1B, -1) and any\n"
             "malformed one (an odd number of hex digits, \\x without two hex digits) is named\n"
             "with its column, nothing is sent and velno exits with 2.\n"),
         QT_TRANSLATE_NOOP("velno", "may be given several times: the bytes go to every port"), true,
         runSendBytes},
        {"commands", "",
         QT_TRANSLATE_NOOP("velno", "list the commands send takes, with their arguments"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Lists every command send takes: its two code letters, its button caption and its\n"
             "arguments in order, each with its kind and valid range. velno send NAME --help "
             "shows\n"
             "one of them.\n"),
         nullptr, false, runCommands},
        {"id", "", QT_TRANSLATE_NOOP("velno", "ask for the module's identification (GetID)"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Asks the module for its identification (GetID) and prints the character the\n"
             "panel shows, byte 1 of the answer, and the whole answer in hexadecimal.\n"),
         nullptr, true, runId},
        {"free", "", QT_TRANSLATE_NOOP("velno", "ask for the free space of its receive buffer"),
         QT_TRANSLATE_NOOP("velno", "Asks the module for the free space of its receive buffer "
                                    "(Read Buffer Free) and prints it.\n"),
         nullptr, true, runFree},
        {"baud", "RATE",
         QT_TRANSLATE_NOOP("velno", "tell the module a new rate, then switch the PC side"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Tells the module to change its rate (ESC \"RS\" with the rate's option number), "
             "then\n"
             "switches the PC side, as the System page does.\nRATE is one of {rates}.\n"),
         nullptr, true, runBaud},
        {"detect", "", QT_TRANSLATE_NOOP("velno", "find the rate the module answers at"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Sends GetID at each rate of the rate table, 19200 first, then the others from the\n"
             "fastest down, and prints the rate at which the module answers; exit status 1 when\n"
             "it answers at none. --baud auto does the same before any other command.\n"),
         QT_TRANSLATE_NOOP("velno", "may be given several times: each port is searched on its own"),
         true, runDetect},
        {"print-bmp", "FILE", QT_TRANSLATE_NOOP("velno", "BMP Direct Print of a file"),
         QT_TRANSLATE_NOOP(
             "velno",
             "BMP Direct Print: sends ESC \"BD\", X, Y and the layer, then every byte of FILE.\n"
             "FILE must be a regular file of at most 1 MiB (1048576 bytes); a FIFO, a device, a\n"
             "link or a larger file is refused before anything is sent. A file that is not a "
             "one-bit\n"
             "BMP (the module will not draw it) is refused with exit status 2, naming why, "
             "unless\n"
             "--raw is given.\n"),
         nullptr, true, runPrintBmp},
        {"download", "DIR|FILE.Rom", QT_TRANSLATE_NOOP("velno", "build the image ROM and flash it"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Builds DIR's \"BmpImage.Rom\" as the BMP page does (the same lines as velno-rom "
             "build)\n"
             "or takes a built file, then downloads it into the module's flash. A terminal shows "
             "a\n"
             "progress bar (pages, percent, the rate once measured, the time left at the line's\n"
             "rate), anything else gets plain progress lines. The outcome is told in the panel's "
             "words. "
             "Ctrl-C stops it between two\n"
             "pages and tells how many reached the module.\n"),
         QT_TRANSLATE_NOOP("velno", "may be given several times: every module is flashed at "
                                    "once, and one line per port sums up the outcome"),
         true, runDownload},
        {"run", "SCRIPT|-",
         QT_TRANSLATE_NOOP("velno", "run a command script (-: from standard input)"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Runs a command script: one command a line, by code letters or caption with its\n"
             "arguments as for send, strings in double quotes (escapes \\\" \\\\ \\r \\n \\t "
             "\\xHH),\n"
             "# comments, and the steps wait 250ms, baud 115200, download DIR, print-bmp FILE X "
             "Y\n"
             "LAYER (relative paths from the script's folder), bytes 1B 43 4C 00 (read as "
             "send-bytes\n"
             "reads its words). The whole script is read first: an error names FILE:LINE:COLUMN "
             "and\n"
             "what was expected, and nothing is sent. SCRIPT must be\n"
             "a regular file of at most 16 MiB (16777216 bytes); print-bmp files are sent as "
             "they\n"
             "are, at most 1 MiB each. With - the script is read from standard input (relative "
             "paths\n"
             "from the current folder). Ctrl-C stops it after the step on the line and exits "
             "with "
             "130.\n"),
         QT_TRANSLATE_NOOP("velno",
                           "may be given several times: the script runs on every port at once"),
         true, runScript},
        {"demo", "NAME", QT_TRANSLATE_NOOP("velno", "run one of the seven demonstrations"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Runs one of the panel's demonstrations, paced as in the panel. NAME is its caption "
             "or\n"
             "one of text1, text2, text3, line, box, circle, ellipse.\n"),
         nullptr, true, runDemo},
        {"listen", "",
         QT_TRANSLATE_NOOP("velno", "decode a line another device drives, writing "
                                    "nothing"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Listens to a line another device drives (a second adapter's receive pin on your\n"
             "board's transmit line): the port is opened for reading only, so that nothing can be\n"
             "written to it. Every command is one row: the time, the command, its fields and its\n"
             "bytes in the traffic monitor's words; bytes the module ignores are rows of their "
             "own.\n"
             "A virtual module takes the same bytes and follows a rate change as the module does.\n"
             "--baud auto finds the rate from the first bytes: the one at which they decode as\n"
             "commands. It ends at Ctrl-C (status 130), after --for, or when the port closes.\n"),
         nullptr, true, runListenCommand},
        {"decode", "FILE|-", QT_TRANSLATE_NOOP("velno", "decode a raw capture of the line"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Reads a raw capture of the line to the module (the bytes as a serial tool saved "
             "them;\n"
             "- reads standard input) as velno listen reads a port: one row per command, with "
             "where\n"
             "it begins in the file (in bytes), the command, its fields and its bytes in the "
             "traffic\n"
             "monitor's words; bytes the module ignores are rows of their own. A virtual module\n"
             "takes the same bytes. FILE must be a regular file of at most 1 GiB. Nothing is "
             "sent.\n"),
         nullptr, false, runDecodeCommand},
        {"export-c", "SCRIPT -o NAME.c",
         QT_TRANSLATE_NOOP("velno", "write the script as C for the firmware library"),
         QT_TRANSLATE_NOOP(
             "velno",
             "Writes the script as C for a microcontroller: a function velno_status NAME(velno_dev "
             "*dev)\n"
             "that makes the same calls of the firmware library (firmware/src/velno.c): a wait "
             "becomes\n"
             "velno_wait, baud velno_change_baud, download DIR an embedded image ROM and\n"
             "velno_download_P, print-bmp an embedded file. Nothing is sent.\n"),
         nullptr, false, runExportC},
    };
    return commands;
}

// Looks for the exact name, upper and lower case counted as different, and gives null when there
// is none; runVelno() then offers the nearest names. The pointer leads into the static table, so
// the caller may keep it and must not free it.
const CommandDeclaration* findCommand(const QString& name) {
    for (const CommandDeclaration& command : commandDeclarations())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

} // namespace velno::cli
