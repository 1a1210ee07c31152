#include "tools/velno/velno_cli.h"

#include "images/direct_print.h"
#include "images/download_pace.h"
#include "images/file_name_order.h"
#include "images/image_rom.h"
#include "images/image_rom_chain.h"
#include "images/image_rom_files.h"
#include "protocol/field_value.h"
#include "protocol/line_settings.h"
#include "protocol/module_interface.h"
#include "script/byte_entry.h"
#include "script/c_export_file.h"
#include "script/command_script.h"
#include "script/script_steps.h"
#include "serial/line_clock.h"
#include "serial/step_runner.h"
#include "serial/termination_signals.h"
#include "tools/velno/command_listing.h"
#include "tools/velno/escaped_lines.h"
#include "tools/velno/port_runs.h"
#include "tools/velno/serial_device_check.h"
#include "tools/velno/tap_report.h"
#include "tools/velno/velno_help.h"
#include "tools/velno/velno_words.h"
#include "translations/language.h"
#include "translations/option_refusal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace velno {

namespace fs = std::filesystem;

using namespace cli;

namespace {

// What a script read from standard input is called in messages.
const char* const kStandardInput = "(standard input)";

struct DemoName {
    const char* shortName;
    const char* caption;
    DemoKind kind;
};
const DemoName kDemos[] = {
    {"text1", "Text Demo 1", DemoKind::TextDemo1},
    {"text2", "Text Demo 2", DemoKind::TextDemo2},
    {"text3", "Text Demo 3", DemoKind::TextDemo3},
    {"line", "Line Graphic Demo", DemoKind::LineGraphic},
    {"box", "Box Graphic Demo", DemoKind::BoxGraphic},
    {"circle", "Circle Graphic Demo", DemoKind::CircleGraphic},
    {"ellipse", "Ellipse Graphic Demo", DemoKind::EllipseGraphic},
};

// A negative number ("-1", the X of Offset) is an argument, never an option: no option of velno
// begins with a digit. The parser gets it behind a mark that no argument can hold (a NUL: every
// argument ends at one), which is taken off again after it.
const QChar kNumberMark(u'\0');

QStringList withNumbersMarked(const QStringList& args) {
    QStringList out;
    for (const QString& arg : args)
        out << (arg.size() > 1 && arg[0] == QLatin1Char('-') && arg[1] >= QLatin1Char('0') &&
                        arg[1] <= QLatin1Char('9')
                    ? kNumberMark + arg
                    : arg);
    return out;
}

QString numberUnmarked(const QString& text) {
    return text.startsWith(kNumberMark) ? text.mid(1) : text;
}

// An option typed with one dash other than -h and -o, which were always options: such a word
// used to be an argument.
bool oneDashWord(const QString& option) {
    return !option.startsWith(QLatin1String("--")) && option != QLatin1String("-h") &&
           option != QLatin1String("-o");
}

std::optional<int> positive(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

int runVelno(const QStringList& args) {
    // Every message may quote what came from outside; none passes a raw control byte on.
    EscapedStream out(std::cout);
    EscapedStream err(std::cerr);
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringLiteral("version"));
    const QCommandLineOption portOption(QStringLiteral("port"), {}, QStringLiteral("NAME"));
    const QCommandLineOption baudOption(QStringLiteral("baud"), {}, QStringLiteral("RATE"));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"), {}, QStringLiteral("MS"));
    const QCommandLineOption xOption(QStringLiteral("x"), {}, QStringLiteral("N"));
    const QCommandLineOption yOption(QStringLiteral("y"), {}, QStringLiteral("N"));
    const QCommandLineOption layerOption(QStringLiteral("layer"), {}, QStringLiteral("N"));
    // print-bmp: send a file that is not a one-bit BMP all the same
    const QCommandLineOption rawOption(QStringLiteral("raw"));
    const QCommandLineOption outputOption(QStringLiteral("o"), {}, QStringLiteral("FILE"));
    // decode and listen
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"), {},
                                              QStringLiteral("FILE"));
    const QCommandLineOption logOption(QStringLiteral("log"), {}, QStringLiteral("FILE"));
    const QCommandLineOption forOption(QStringLiteral("for"), {}, QStringLiteral("DURATION"));
    const QCommandLineOption answersOption(QStringLiteral("answers"), {}, QStringLiteral("PORT"));
    const QList<QCommandLineOption> options = {
        helpOption,       versionOption, portOption,  baudOption,   timeoutOption,
        xOption,          yOption,       layerOption, rawOption,    outputOption,
        screenshotOption, logOption,     forOption,   answersOption};
    QCommandLineParser parser;
    if (const auto refused = readOptions(parser, options, withNumbersMarked(args))) {
        const std::string option = refused->option.toStdString();
        switch (refused->kind) {
        case OptionRefusal::Kind::UnknownOption:
            // A word with one dash used to be an argument: say how it still is one.
            if (oneDashWord(refused->option))
                return usage(said(QT_TRANSLATE_NOOP("velno", "unknown option {option}; an "
                                                             "argument that begins with - goes "
                                                             "after --"),
                                  {{"option", quoted(refused->option)}}));
            return usage(said(QT_TRANSLATE_NOOP("velno", "unknown option {option}"),
                              {{"option", quoted(refused->option)}}));
        case OptionRefusal::Kind::MissingValue:
            if (refused->option == QLatin1String("-o"))
                return usage(said(QT_TRANSLATE_NOOP(
                    "velno", "export-c takes a script, -o and the C file to write")));
            if (oneDashWord(refused->option))
                return usage(said(QT_TRANSLATE_NOOP("velno", "{option} needs a value; an argument "
                                                             "that begins with - goes after --"),
                                  {{"option", option}}));
            return usage(
                said(QT_TRANSLATE_NOOP("velno", "{option} needs a value"), {{"option", option}}));
        case OptionRefusal::Kind::UnexpectedValue:
            return usage(
                said(QT_TRANSLATE_NOOP("velno", "{option} takes no value"), {{"option", option}}));
        }
    }
    const auto valueOf = [&](const QCommandLineOption& option) {
        return numberUnmarked(parser.value(option));
    };

    // The values of --port, --baud and --timeout, checked in the order given; the last of each
    // counts.
    QStringList ports;
    StepRunnerSettings settings;
    bool autoBaud = false;
    for (const GivenOption& given : givenOptions(parser, options)) {
        const QCommandLineOption* option = given.name == QLatin1String("port")      ? &portOption
                                           : given.name == QLatin1String("baud")    ? &baudOption
                                           : given.name == QLatin1String("timeout") ? &timeoutOption
                                                                                    : nullptr;
        if (!option)
            continue;
        const QString value = numberUnmarked(given.value.value_or(QString()));
        if (option == &portOption) {
            if (value.isEmpty())
                return usage(
                    said(QT_TRANSLATE_NOOP("velno", "--port: expected a port name, got ''")));
            // The same device under two names is given twice as well.
            const auto same = [](const QString& a, const QString& b) {
                const QString ca = QFileInfo(a).canonicalFilePath();
                const QString cb = QFileInfo(b).canonicalFilePath();
                return a == b || (!ca.isEmpty() && ca == cb);
            };
            for (const QString& given : ports)
                if (same(given, value))
                    return usage(said(QT_TRANSLATE_NOOP("velno", "--port: {port} is given twice"),
                                      {{"port", quoted(value)}}));
            ports << value;
        } else if (option == &baudOption) {
            autoBaud = value == QLatin1String("auto");
            if (autoBaud)
                continue;
            const auto baud = positive(value);
            if (!baud)
                return usage(
                    said(QT_TRANSLATE_NOOP(
                             "velno", "--baud: expected a rate in bits per second, got {value}"),
                         {{"value", quoted(value)}}));
            settings.baud = *baud;
        } else {
            // Checked here, where it is read: every bound derived from it (five times as long
            // for an erase) stays far within what the timers take.
            bool ok = false;
            const qlonglong ms = value.toLongLong(&ok);
            if (!ok || ms <= 0 || ms > LineBounds::kLongestReply.count())
                return usage(
                    said(QT_TRANSLATE_NOOP("velno", "--timeout: expected a time in milliseconds "
                                                    "from 1 to {longest}, got {value}"),
                         {{"longest", std::to_string(LineBounds::kLongestReply.count())},
                          {"value", quoted(value)}}));
            settings.timeout = std::chrono::milliseconds(ms);
        }
    }
    std::map<QString, QString> fieldOptions; // --x, --y, --layer
    for (const auto* option : {&xOption, &yOption, &layerOption})
        if (parser.isSet(*option))
            fieldOptions[QLatin1String("--") + option->names().constFirst()] = valueOf(*option);
    QStringList plain;
    for (const QString& argument : parser.positionalArguments())
        plain << numberUnmarked(argument);
    const bool help = parser.isSet(helpOption);
    const bool raw = parser.isSet(rawOption);
    const bool version = parser.isSet(versionOption);

    if (version) {
        std::cout << "velno " VELNO_VERSION "\n";
        return kDone;
    }
    if (plain.isEmpty()) {
        if (help) {
            std::cout << generalHelp();
            return kDone;
        }
        return usage(said(QT_TRANSLATE_NOOP("velno", "no command given")));
    }
    const QString command = plain.takeFirst();
    const CommandHelp* entry = findCommand(command);
    if (!entry)
        return usage(said(QT_TRANSLATE_NOOP("velno", "unknown command {command}"),
                          {{"command", quoted(command)}}));
    const std::string name = entry->name;
    if (help && name == "send" && !plain.isEmpty()) {
        const QString wanted = plain.join(QLatin1Char(' '));
        const CommandEntry* sent = findCommandByName(wanted.toStdString());
        if (!sent)
            return usage(
                said(QT_TRANSLATE_NOOP(
                         "velno", "send: unknown command {command}: velno commands lists them"),
                     {{"command", quoted(wanted)}}));
        std::cout << commandDetail(*sent);
        return kDone;
    }
    if (help) {
        std::cout << commandHelp(*entry);
        return kDone;
    }
    if (parser.isSet(outputOption) && name != "export-c")
        return usage(said(QT_TRANSLATE_NOOP("velno", "-o belongs to export-c")));
    if (name == "commands") {
        if (!plain.isEmpty())
            return usage(said(QT_TRANSLATE_NOOP("velno", "commands takes no argument")));
        std::cout << commandListing();
        return kDone;
    }
    if (name == "export-c") {
        if (plain.size() != 1 || !parser.isSet(outputOption))
            return usage(said(
                QT_TRANSLATE_NOOP("velno", "export-c takes a script, -o and the C file to write")));
        return exportScriptC(plain[0].toStdString(), valueOf(outputOption).toStdString(), std::cout,
                             std::cerr);
    }
    const bool tapping = name == "decode" || name == "listen";
    for (const auto* option : {&screenshotOption, &logOption})
        if (parser.isSet(*option) && !tapping)
            return usage(said(QT_TRANSLATE_NOOP("velno", "{option} belongs to decode and listen"),
                              {{"option", "--" + option->names().constFirst().toStdString()}}));
    for (const auto* option : {&forOption, &answersOption})
        if (parser.isSet(*option) && name != "listen")
            return usage(said(QT_TRANSLATE_NOOP("velno", "{option} belongs to listen"),
                              {{"option", "--" + option->names().constFirst().toStdString()}}));
    if (autoBaud && name != "listen")
        return usage(said(QT_TRANSLATE_NOOP("velno", "--baud auto belongs to listen")));
    if (tapping) {
        cli::TapOptions tap;
        tap.screenshot = valueOf(screenshotOption);
        tap.log = valueOf(logOption);
        if (name == "decode") {
            if (!ports.isEmpty())
                return usage(said(QT_TRANSLATE_NOOP("velno", "decode reads a file, not a port")));
            if (plain.size() != 1)
                return usage(said(QT_TRANSLATE_NOOP("velno", "decode takes one file or -")));
            return runDecode(plain[0], tap);
        }
        if (!plain.isEmpty())
            return usage(said(QT_TRANSLATE_NOOP("velno", "listen takes no argument")));
        if (ports.size() > 1)
            return usage(said(QT_TRANSLATE_NOOP("velno", "listen takes one --port")));
        tap.port = ports.isEmpty() ? SerialLink::defaultPortName() : ports[0];
        tap.answers = valueOf(answersOption);
        if (parser.isSet(answersOption) && tap.answers.isEmpty())
            return usage(
                said(QT_TRANSLATE_NOOP("velno", "--answers: expected a port name, got ''")));
        tap.baud = settings.baud;
        tap.autoBaud = autoBaud;
        if (parser.isSet(forOption)) {
            const QString text = valueOf(forOption);
            tap.until = parseDuration(text.toStdString());
            if (!tap.until || *tap.until <= std::chrono::milliseconds(0) ||
                *tap.until > kLongestWait)
                return usage(said(QT_TRANSLATE_NOOP("velno", "--for: expected a time such as "
                                                             "250ms or 10s, at most 86400s (a "
                                                             "day), got {value}"),
                                  {{"value", quoted(text)}}));
        }
        return runListen(tap);
    }
    if (!fieldOptions.empty() && name != "print-bmp")
        return usage(said(QT_TRANSLATE_NOOP("velno", "{option} belongs to print-bmp"),
                          {{"option", fieldOptions.begin()->first.toStdString()}}));
    if (raw && name != "print-bmp")
        return usage(said(QT_TRANSLATE_NOOP("velno", "--raw belongs to print-bmp")));
    if (ports.size() > 1 && name != "send" && name != "send-bytes" && name != "run" &&
        name != "download")
        return usage(said(QT_TRANSLATE_NOOP(
            "velno", "only send, send-bytes, run and download take several --port")));
    if (ports.isEmpty())
        ports << SerialLink::defaultPortName();

    std::vector<step::Step> steps;
    const auto takes = [&](int count, const char* what) -> bool {
        if (plain.size() == count)
            return true;
        usage(said(QT_TRANSLATE_NOOP("velno", "{command} takes {what}"),
                   {{"command", name}, {"what", said(what)}}));
        return false;
    };
    if (name == "send") {
        std::vector<std::string> words;
        for (const QString& word : plain)
            words.push_back(word.toStdString());
        const ParsedCommand parsed = parseCommandWords(words);
        if (!parsed.ok()) {
            std::cerr << "velno: send: " << parsed.error << "\n";
            return kUsage;
        }
        steps.emplace_back(*parsed.send);
    } else if (name == "send-bytes") {
        if (plain.isEmpty())
            return usage(said(QT_TRANSLATE_NOOP("velno", "send-bytes takes the bytes to send")));
        const std::string entry = plain.join(QLatin1Char(' ')).toStdString();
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
        steps.emplace_back(ScriptBytes{parsed.bytes});
    } else if (name == "id" || name == "free") {
        if (!takes(0, QT_TRANSLATE_NOOP("velno", "no argument")))
            return kUsage;
        steps.emplace_back(step::Ask{name == "id" ? step::Query::Id : step::Query::FreeBuffer});
    } else if (name == "baud") {
        if (!takes(1, QT_TRANSLATE_NOOP("velno", "one rate")))
            return kUsage;
        const auto rate = positive(plain[0]);
        const auto option = rate ? module::baudOptionOf(*rate) : std::nullopt;
        if (!option) {
            std::cerr << "velno: baud: "
                      << said(QT_TRANSLATE_NOOP("velno", "expected a rate: {rates}, got {value}"),
                              {{"rates", module::selectableBaudRatesText(
                                             said(QT_TRANSLATE_NOOP("velno", " or ")))},
                               {"value", quoted(plain[0])}})
                      << "\n";
            return kUsage;
        }
        steps.emplace_back(ScriptBaud{*rate, *option});
    } else if (name == "print-bmp") {
        if (!takes(1, QT_TRANSLATE_NOOP("velno", "one file")))
            return kUsage;
        const auto field = [&](const char* option, ArgKind kind,
                               int fallback) -> std::optional<int> {
            const auto it = fieldOptions.find(QLatin1String(option));
            if (it == fieldOptions.end())
                return fallback;
            const FieldValueResult value = convertField(it->second.toStdString(), kind);
            if (!value.ok())
                std::cerr << "velno: print-bmp: " << option << " " << quoted(it->second) << ": "
                          << rangeHint(kind) << "\n";
            return value.value;
        };
        const auto x = field("--x", ArgKind::Word, 0);
        const auto y = field("--y", ArgKind::Word, 0);
        const auto layer = field("--layer", ArgKind::Byte, 2);
        if (!x || !y || !layer)
            return kUsage;
        auto print = prepareDirectPrint(
            plain[0].toStdString(), static_cast<std::uint16_t>(*x), static_cast<std::uint16_t>(*y),
            static_cast<std::uint8_t>(*layer), "print-bmp: ", std::cerr, raw);
        if (!print)
            return kUsage;
        steps.emplace_back(std::move(*print));
    } else if (name == "download") {
        if (!takes(1, QT_TRANSLATE_NOOP("velno", "one folder or .Rom file")))
            return kUsage;
        // The folder's "BmpImage.Rom" is written once a port has opened.
        auto download = prepareDownload(plain[0].toStdString(), "download: ", std::cout, std::cerr,
                                        RomFileWrite::WhenSending);
        if (!download)
            return kUsage;
        steps.emplace_back(std::move(*download));
    } else if (name == "run") {
        if (!takes(1, QT_TRANSLATE_NOOP("velno", "one script")))
            return kUsage;
        // "-": the script comes from standard input, bounded as a file is; its relative
        // paths are taken from the current folder.
        std::optional<std::vector<step::Step>> script;
        if (plain[0] == QLatin1String("-")) {
            const auto text = readScriptText(std::cin, kStandardInput, std::cerr);
            if (text)
                script = prepareScriptText(*text, kStandardInput, {}, std::cout, std::cerr);
        } else {
            script = prepareScript(plain[0].toStdString(), std::cout, std::cerr);
        }
        if (!script)
            return kUsage;
        steps = std::move(*script);
    } else if (name == "demo") {
        const QString wanted = plain.join(QLatin1Char(' '));
        const DemoName* found = nullptr;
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
        steps.emplace_back(step::Demo{found->kind});
    }
    return runJobs(ports, settings, steps, err.raw());
}

} // namespace velno
