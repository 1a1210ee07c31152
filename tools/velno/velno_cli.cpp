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
#include "tools/velno/velno_help.h"
#include "tools/velno/velno_words.h"
#include "translations/language.h"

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
    QStringList ports;
    StepRunnerSettings settings;
    std::map<QString, QString> fieldOptions; // --x, --y, --layer
    QStringList plain;
    bool help = false;
    bool raw = false; // print-bmp: send a file that is not a one-bit BMP all the same
    bool version = false;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            if (!optionsEnded && arg == QLatin1String("-h"))
                help = true;
            else
                plain << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--help")) {
            help = true;
            continue;
        }
        if (arg == QLatin1String("--raw")) {
            raw = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            version = true;
            continue;
        }
        QString value;
        const int equals = arg.indexOf(QLatin1Char('='));
        if (equals > 0) {
            value = arg.mid(equals + 1);
            arg = arg.left(equals);
        }
        static const QStringList withValue = {"--port", "--baud", "--timeout",
                                              "--x",    "--y",    "--layer"};
        if (!withValue.contains(arg))
            return usage(said(QT_TRANSLATE_NOOP("velno", "unknown option {option}"),
                              {{"option", quoted(arg)}}));
        if (equals < 0) {
            if (i + 1 >= args.size())
                return usage(said(QT_TRANSLATE_NOOP("velno", "{option} needs a value"),
                                  {{"option", arg.toStdString()}}));
            value = args[++i];
        }
        if (arg == QLatin1String("--port")) {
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
        } else if (arg == QLatin1String("--baud")) {
            const auto baud = positive(value);
            if (!baud)
                return usage(
                    said(QT_TRANSLATE_NOOP(
                             "velno", "--baud: expected a rate in bits per second, got {value}"),
                         {{"value", quoted(value)}}));
            settings.baud = *baud;
        } else if (arg == QLatin1String("--timeout")) {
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
        } else {
            fieldOptions[arg] = value;
        }
    }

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
    if (name == "commands") {
        if (!plain.isEmpty())
            return usage(said(QT_TRANSLATE_NOOP("velno", "commands takes no argument")));
        std::cout << commandListing();
        return kDone;
    }
    if (name == "export-c") {
        if (plain.size() != 3 || plain[1] != QLatin1String("-o"))
            return usage(said(
                QT_TRANSLATE_NOOP("velno", "export-c takes a script, -o and the C file to write")));
        return exportScriptC(plain[0].toStdString(), plain[2].toStdString(), std::cout, std::cerr);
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

    std::vector<job::Step> steps;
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
            std::cerr << "velno: send-bytes: '" << escapedFileName(entry) << "': column "
                      << parsed.error->column << ": " << parsed.error->message << "\n";
            return kUsage;
        }
        steps.emplace_back(ScriptBytes{parsed.bytes});
    } else if (name == "id" || name == "free") {
        if (!takes(0, QT_TRANSLATE_NOOP("velno", "no argument")))
            return kUsage;
        steps.emplace_back(job::Ask{name == "id" ? job::Query::Id : job::Query::FreeBuffer});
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
        std::optional<std::vector<job::Step>> script;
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
        steps.emplace_back(job::Demo{found->kind});
    }
    return runJobs(ports, settings, steps, err.raw());
}

} // namespace velno
