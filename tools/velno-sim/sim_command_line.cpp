/*
 * Reads velno-sim's command line into a SimOptions and writes its help text, both from one table
 * of options. parseSimOptions makes a parser option of each row of declarations(), has the line
 * read, then goes through the given options in order: a switch sets its member directly, an option
 * with a value goes through takeValue, which checks the text before it stores anything. The first
 * fault found ends the reading with a message and no options. simHelpText and simOptionNames walk
 * the same table, so one row is at once parsed, described and named.
 */
#include "tools/velno-sim/sim_command_line.h"

#include "protocol/module_interface.h"
#include "protocol/nearest_words.h"
#include "protocol/translatable_text.h"
#include "sim/draw_pace.h"
#include "sim/line_receiver.h"
#include "translations/argument_bytes.h"
#include "translations/exit_status.h"
#include "translations/help_layout.h"
#include "translations/language.h"
#include "translations/option_refusal.h"

#include <QCommandLineParser>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

namespace velno::sim {

namespace {

// "--baud N": an option as its help row begins.
std::string optionSynopsis(const struct Declaration& d);

// Reads the whole of `text` as one integer or gives nothing. A 0x prefix selects base 16 whatever
// `base` says: "19200" gives 19200, "0x1F" gives 31, and "010" gives 10, since a leading zero does
// not mean octal. "-5" is read and left to the caller's range check, while from_chars takes no
// plus sign, so "+5" is refused.
std::optional<long> number(const std::string& text, int base = 10) {
    long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (base == 16 || text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
        // from_chars knows no prefix, so it is stepped over. A bare "0x" is not longer than 2 and
        // keeps its start: the 0 is read, the x is left over and the text is refused below.
        if (text.size() > 2 && (text[1] == 'x' || text[1] == 'X'))
            first += 2;
        base = 16;
    }
    const auto [end, ec] = std::from_chars(first, last, value, base);
    // `ec` is set for a text without a number, such as "" or "abc", and for one that does not fit
    // a long; an `end` short of `last` means characters are left over, as in "12ms".
    if (ec != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

// One option of velno-sim, declared once: the parser, the help and the completion read it.
enum class Group { Module, Line, Timing, PageFaults, ByteFaults };

// At most one of `flag`, `number` and `text` is set, and it names the SimOptions member the option
// fills. Rows with none of them (line, draw-time, wrong-ack) need a conversion of their own, which
// takeValue picks by name.
struct Declaration {
    const char* name;
    const char* valueName; // "" for a switch
    const char* help;
    Group group;
    bool SimOptions::*flag = nullptr;
    int SimOptions::*number = nullptr;
    // Both ends belong to the range, and they matter only beside `number`. They have to fit an
    // int, because takeValue casts the checked value to one; the largest in the table, 1000000000,
    // does so with 32 bits.
    long min = 0;
    long max = 0;
    std::string SimOptions::*text = nullptr;
};

using S = SimOptions;
// Order within a group is the order in the help. A row with a member is complete by itself; one
// that takes a value but has no member also needs a branch in takeValue, otherwise its value would
// be accepted and dropped. Rows that set `text` spell out the empty flag, number and range because
// the initialisers go by position.
const std::vector<Declaration>& declarations() {
    static const std::vector<Declaration> table = {
        {"port", "PATH",
         QT_TRANSLATE_NOOP("velno-sim", "use this line instead of a new pseudo-terminal"),
         Group::Module, nullptr, nullptr, 0, 0, &S::port},
        {"headless", "",
         QT_TRANSLATE_NOOP(
             "velno-sim",
             "no screen window; serve one client after another until stopped (SIGINT, SIGTERM, "
             "SIGHUP); what was sent before the stop is still taken in"),
         Group::Module, &S::headless},
        {"once", "", QT_TRANSLATE_NOOP("velno-sim", "end when the first client closes the line"),
         Group::Module, &S::once},
        {"screenshot", "FILE",
         QT_TRANSLATE_NOOP(
             "velno-sim",
             "on exit, write the display as a {width} x {height} PNG (set pixels black)"),
         Group::Module, nullptr, nullptr, 0, 0, &S::screenshot},
        {"log", "FILE",
         QT_TRANSLATE_NOOP("velno-sim", "write every command understood, one a line"),
         Group::Module, nullptr, nullptr, 0, 0, &S::logFile},
        {"help", "", QT_TRANSLATE_NOOP("velno-sim", "show this text"), Group::Module, &S::help},
        {"version", "", QT_TRANSLATE_NOOP("velno-sim", "the program's version and the Qt version"),
         Group::Module, &S::version},
        {"baud", "N",
         QT_TRANSLATE_NOOP("velno-sim", "the module's rate, and pace the line at N baud (0: the "
                                        "module starts at 19200 and the line is unpaced, the "
                                        "default); ESC \"RS\" n from the panel switches to option "
                                        "n's rate"),
         Group::Line, nullptr, &S::baud, 0, 4000000},
        {"line", "FRAMING",
         QT_TRANSLATE_NOOP("velno-sim",
                           "the module's data bits, parity and stop bits (default 8N1)"),
         Group::Line},
        {"lenient-line", "",
         QT_TRANSLATE_NOOP("velno-sim", "take and send every byte whatever rate the panel's side "
                                        "of the line is set to; otherwise bytes between different "
                                        "rates or framings arrive garbled or are lost, as on a "
                                        "cable"),
         Group::Line, &S::lenientLine},
        {"keep-rate", "",
         QT_TRANSLATE_NOOP("velno-sim", "record ESC \"RS\" n but stay at the rate the module "
                                        "runs at (a module whose firmware does not change it)"),
         Group::Line, &S::keepRate},
        {"draw-time", "TIME",
         QT_TRANSLATE_NOOP("velno-sim",
                           "the module takes time to draw: \"realistic\" ({command_us} us a "
                           "command and {pixel_ns} ns a pixel written; a full-screen fill takes "
                           "longer than its bytes at 115200) or those figures times a number; "
                           "its {buffer}-byte receive buffer fills meanwhile and what arrives "
                           "while it is full is lost (default: it draws at once)"),
         Group::Timing},
        {"reply-latency", "MS", QT_TRANSLATE_NOOP("velno-sim", "delay before every answer"),
         Group::Timing, nullptr, &S::replyLatencyMs, 0, 600000},
        {"erase-time", "MS",
         QT_TRANSLATE_NOOP("velno-sim", "time from \"ErasE\" to its ready byte"), Group::Timing,
         nullptr, &S::eraseTimeMs, 0, 600000},
        {"page-time", "MS",
         QT_TRANSLATE_NOOP("velno-sim", "time from a page's \"WritE\" to its ready byte"),
         Group::Timing, nullptr, &S::pageTimeMs, 0, 600000},
        {"download-timeout", "MS",
         QT_TRANSLATE_NOOP(
             "velno-sim",
             "give up a download that stays quiet this long (default 3000), counted from the last "
             "byte received or sent; not while a ready byte is held back (--late-ready-ms)"),
         Group::Timing, nullptr, &S::downloadTimeoutMs, 1, 3600000},
        {"no-download-answer", "",
         QT_TRANSLATE_NOOP("velno-sim", "never answer the download request"), Group::PageFaults,
         &S::noDownloadAnswer},
        {"wrong-ack", "BYTE",
         QT_TRANSLATE_NOOP("velno-sim", "answer the download request with BYTE instead of 'K'"),
         Group::PageFaults},
        {"silent-before-page", "N", QT_TRANSLATE_NOOP("velno-sim", "send no ready byte for page N"),
         Group::PageFaults, nullptr, &S::silentBeforePage, 0, 65535},
        {"late-ready-page", "N",
         QT_TRANSLATE_NOOP("velno-sim", "delay the ready byte for page N ..."), Group::PageFaults,
         nullptr, &S::lateReadyPage, 0, 65535},
        {"late-ready-ms", "MS", QT_TRANSLATE_NOOP("velno-sim", "... by MS milliseconds"),
         Group::PageFaults, nullptr, &S::lateReadyMs, 0, 600000},
        {"vanish-at-page", "N",
         QT_TRANSLATE_NOOP("velno-sim",
                           "close the line instead of sending the ready byte for page N"),
         Group::PageFaults, nullptr, &S::vanishAtPage, 0, 65535},
        {"garbage", "N",
         QT_TRANSLATE_NOOP("velno-sim", "send N unasked random bytes after every answer"),
         Group::PageFaults, nullptr, &S::garbageBytes, 0, 4096},
        {"duplicate-ready-page", "N",
         QT_TRANSLATE_NOOP(
             "velno-sim",
             "send the ready byte for page N twice, the copy 30 ms later in a write of its own"),
         Group::PageFaults, nullptr, &S::duplicateReadyPage, 0, 65535},
        {"drop-byte", "N", QT_TRANSLATE_NOOP("velno-sim", "lose byte N before the module sees it"),
         Group::ByteFaults, nullptr, &S::dropByte, 0, 1000000000},
        {"stop-reading-after", "N",
         QT_TRANSLATE_NOOP("velno-sim", "read N bytes, then stop reading the line; the far end's "
                                        "writes back up until the module reads again"),
         Group::ByteFaults, nullptr, &S::stopReadingAfter, 0, 1000000000},
        {"vanish-after", "N",
         QT_TRANSLATE_NOOP("velno-sim", "close the line once N bytes have come in"),
         Group::ByteFaults, nullptr, &S::vanishAfter, 1, 1000000000},
    };
    return table;
}

// Gives "--baud N" or "-h, --help". The two rows with a short letter are known by the member they
// fill, and declared() and parserOption() make the same two tests, so a further short letter has
// to go into all three.
std::string optionSynopsis(const Declaration& d) {
    std::string out;
    if (d.flag == &S::help)
        out = "-h, ";
    if (d.flag == &S::version)
        out = "-V, ";
    out += std::string("--") + d.name;
    if (*d.valueName)
        out += std::string(" ") + d.valueName;
    return out;
}

// Finds a row by its name without dashes, long or short: "V" and "version" lead to the same one.
// The pointer goes into the static table and stays valid; null means that no row has the name.
const Declaration* declared(const QString& name) {
    for (const Declaration& d : declarations())
        if (name == QLatin1String(d.name) || (d.flag == &S::help && name == QLatin1String("h")) ||
            (d.flag == &S::version && name == QLatin1String("V")))
            return &d;
    return nullptr;
}

// An empty value name makes a switch in QCommandLineParser, any other an option that takes a
// value, so `valueName` decides the parsing as well as the help. The description stays empty
// because simHelpText writes the help.
QCommandLineOption parserOption(const Declaration& d) {
    QStringList names{QString::fromLatin1(d.name)};
    if (d.flag == &S::help)
        names.prepend(QStringLiteral("h"));
    if (d.flag == &S::version)
        names.prepend(QStringLiteral("V"));
    return QCommandLineOption(names, {}, QString::fromLatin1(d.valueName));
}

// Takes the value of the option `name` (no dashes; nothing when it has none) into `o`, or says
// what is wrong with it.
std::optional<std::string> takeValue(const QString& name, const std::optional<QString>& text,
                                     SimOptions& o) {
    const std::string option = "--" + name.toStdString();
    // Without a value the checks below see nullopt and fail as they do for a bad one, so a lone
    // --baud and `--baud abc` get the same message.
    const std::optional<std::string> value =
        text ? std::optional<std::string>(bytesOfArgument(*text)) : std::nullopt;
    if (name == QLatin1String("wrong-ack")) {
        // 75 is the regular answer 'K' and so no wrong one. It is refused in hexadecimal too, as
        // "0x4B" is read as 75; "0x15" gives 21 and is taken.
        const auto v = value ? number(*value) : std::nullopt;
        if (!v || *v < 0 || *v > 255 || *v == 75)
            return coreText(
                "velno-sim",
                QT_TRANSLATE_NOOP("velno-sim", "{option} needs a byte 0..255 other than 75 ('K')"),
                {{"option", option}});
        o.wrongAck = static_cast<std::uint8_t>(*v);
    } else if (name == QLatin1String("line")) {
        const auto framing = value ? parseFraming(*value) : std::nullopt;
        if (!framing)
            return coreText("velno-sim",
                            QT_TRANSLATE_NOOP("velno-sim",
                                              "{option} needs data bits 5..8, parity N, E, O, M "
                                              "or S and stop bits 1, 1.5 or 2, such as 7E1"),
                            {{"option", option}});
        o.line = *framing;
    } else if (name == QLatin1String("draw-time")) {
        const auto time = value ? DrawTime::parse(*value) : std::nullopt;
        if (!time)
            return coreText(
                "velno-sim",
                QT_TRANSLATE_NOOP("velno-sim", "{option} needs \"realistic\" or a number above 0"),
                {{"option", option}});
        o.drawTime = time->scale;
    } else if (const Declaration* d = declared(name); d && d->number) {
        // `d` is declared in this branch's condition and stays in scope for the next one, which
        // can therefore test it without a second look-up.
        const auto v = value ? number(*value) : std::nullopt;
        // For baud, 0 and 4000000 pass, and 4000001 is told "--baud needs a whole number
        // 0..4000000". The message takes its limits from the row and follows a change there.
        if (!v || *v < d->min || *v > d->max)
            return coreText(
                "velno-sim",
                QT_TRANSLATE_NOOP("velno-sim", "{option} needs a whole number {min}..{max}"),
                {{"option", option},
                 {"min", std::to_string(d->min)},
                 {"max", std::to_string(d->max)}});
        o.*(d->number) = static_cast<int>(*v);
    } else if (d && d->text) {
        // An empty text is refused like a missing one. Any other is stored as typed; nothing here
        // opens the file.
        if (!value || value->empty())
            return coreText("velno-sim", QT_TRANSLATE_NOOP("velno-sim", "{option} needs a path"),
                            {{"option", option}});
        o.*(d->text) = *value;
    }
    return std::nullopt;
}

} // namespace

std::string simHelpText() {
    // The sections in the order printed. An option whose group is missing here would still be
    // parsed but would not appear in the help.
    const std::pair<Group, const char*> groups[] = {
        {Group::Module, QT_TRANSLATE_NOOP("velno-sim", "Options:")},
        {Group::Line, QT_TRANSLATE_NOOP("velno-sim", "Line:")},
        {Group::Timing, QT_TRANSLATE_NOOP("velno-sim", "Timing:")},
        {Group::PageFaults, QT_TRANSLATE_NOOP("velno-sim", "Faults (pages count from 0; the ready "
                                                           "byte for page N is the one that "
                                                           "releases it):")},
        {Group::ByteFaults, QT_TRANSLATE_NOOP("velno-sim", "Faults at a byte of the line (bytes "
                                                           "count from 0 since the line was "
                                                           "opened):")},
    };
    const auto said = [](const char* text) { return coreText("velno-sim", text); };
    // --language has no row in the table but is printed among the others, so its 16 characters are
    // the starting width. All sections share one column, which is why the widths are measured
    // before any row is written.
    int widest = std::string_view("--language en|ko").size();
    for (const Declaration& d : declarations())
        widest = std::max(widest, static_cast<int>(optionSynopsis(d).size()));
    const int column = help::descriptionColumn(widest);
    std::string out = said(QT_TRANSLATE_NOOP("velno-sim", "Usage: velno-sim [options]")) + "\n" +
                      help::wrapped(said(QT_TRANSLATE_NOOP(
                          "velno-sim", "The virtual VELNO module. It opens a pseudo-terminal and "
                                       "prints its path as the first line (or uses --port PATH); "
                                       "a panel opens that path as its serial port."))) +
                      "\n";
    for (const auto& [group, heading] : groups) {
        out += "\n" + help::wrapped(said(heading)) + "\n";
        // Goes through the whole table for each heading, so rows of one group need not be
        // neighbours. Each row is offered the same facts, though only some texts hold a {name} to
        // fill. The division for command_us drops any part of a microsecond.
        for (const Declaration& d : declarations())
            if (d.group == group)
                out += help::row(
                    optionSynopsis(d),
                    coreText("velno-sim", d.help,
                             {{"width", std::to_string(module::kScreenWidth)},
                              {"height", std::to_string(module::kScreenHeight)},
                              {"command_us", std::to_string(DrawTime::kCommandNs / 1000)},
                              {"pixel_ns", std::to_string(DrawTime::kPixelNs)},
                              {"buffer", std::to_string(ModuleModel::kReceiveBufferSize)}}),
                    column);
        if (group == Group::Module)
            out += help::row("--language en|ko", languageOptionDescription().toStdString(), column);
    }
    return out + "\n" + exitStatusTable();
}

// Long names with their dashes, in table order; -h, -V and --language are not among them.
std::vector<std::string> simOptionNames() {
    std::vector<std::string> out;
    for (const Declaration& d : declarations())
        out.push_back(std::string("--") + d.name);
    return out;
}

// Gives the options, or nothing with the reason in `*error`; `error` may be null when the reason
// is not wanted. --help and --version only set their flags and do not end the reading, so a bad
// value beside them is still refused, and acting on the flags is left to the caller.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args,
                                          std::string* error) {
    SimOptions o;
    auto fail = [error](const std::string& why) -> std::optional<SimOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QList<QCommandLineOption> options;
    for (const Declaration& d : declarations())
        options << parserOption(d);
    const QStringList arguments = textsOfArguments(args);

    QCommandLineParser parser;
    if (const auto refused = readOptions(parser, options, arguments)) {
        switch (refused->kind) {
        case OptionRefusal::Kind::UnknownOption:
            break;
        case OptionRefusal::Kind::MissingValue:
            // takeValue is asked without a value just for its message, so a --baud that ends the
            // line is told its range. Had it nothing to object, the option would be reported as
            // unknown below.
            if (const auto wrong = takeValue(refused->name(), std::nullopt, o))
                return fail(*wrong);
            break;
        case OptionRefusal::Kind::UnexpectedValue:
            return fail(coreText("velno-sim",
                                 QT_TRANSLATE_NOOP("velno-sim", "{option} takes no value"),
                                 {{"option", bytesOfArgument(refused->option)}}));
        }
        const std::vector<std::string> near = nearestOptionNames(options, refused->name());
        if (!near.empty())
            return fail(coreText(
                "velno-sim",
                QT_TRANSLATE_NOOP("velno-sim", "unknown option {option}; did you mean {near}?"),
                {{"option", bytesOfArgument(refused->argument)},
                 {"near", alternatives(near, coreText("velno-sim",
                                                      QT_TRANSLATE_NOOP("velno-sim", " or ")))}}));
        return fail(coreText("velno-sim", QT_TRANSLATE_NOOP("velno-sim", "unknown option {option}"),
                             {{"option", bytesOfArgument(refused->argument)}}));
    }
    // velno-sim takes no arguments but options: anything else is as unknown as an option.
    if (!parser.positionalArguments().isEmpty())
        return fail(
            coreText("velno-sim", QT_TRANSLATE_NOOP("velno-sim", "unknown option {option}"),
                     {{"option", bytesOfArgument(parser.positionalArguments().constFirst())}}));
    // In the order given, so that the first bad value is the one told and the last of an option
    // counts.
    for (const GivenOption& given : givenOptions(parser, options)) {
        // A switch has no value to check, so it is set here, and giving it twice changes nothing.
        if (const Declaration* d = declared(given.name); d && d->flag)
            o.*(d->flag) = true;
        else if (given.value)
            if (const auto wrong = takeValue(given.name, given.value, o))
                return fail(*wrong);
    }
    // True when just one side holds, so one option without the other is refused. A page counts
    // from 0 up, a delay only above 0: page 3 with 200 ms passes, page 3 with 0 ms does not. The
    // test stands after the loop because the two may come in either order.
    if ((o.lateReadyPage >= 0) != (o.lateReadyMs > 0))
        return fail(coreText(
            "velno-sim",
            QT_TRANSLATE_NOOP("velno-sim", "--late-ready-page and --late-ready-ms go together")));
    return o;
}

} // namespace velno::sim
