#include "tools/velno-sim/sim_command_line.h"

#include "protocol/translatable_text.h"
#include "sim/line_receiver.h"
#include "translations/argument_bytes.h"
#include "translations/option_refusal.h"

#include <QCommandLineParser>

#include <charconv>
#include <map>

namespace velno::sim {

namespace {

std::optional<long> number(const std::string& text, int base = 10) {
    long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (base == 16 || text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
        if (text.size() > 2 && (text[1] == 'x' || text[1] == 'X'))
            first += 2;
        base = 16;
    }
    const auto [end, ec] = std::from_chars(first, last, value, base);
    if (ec != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

struct IntOption {
    int SimOptions::*target;
    long min;
    long max;
};

const std::map<QString, IntOption>& intOptions() {
    static const std::map<QString, IntOption> ints = {
        {QStringLiteral("baud"), {&SimOptions::baud, 0, 4000000}},
        {QStringLiteral("reply-latency"), {&SimOptions::replyLatencyMs, 0, 600000}},
        {QStringLiteral("erase-time"), {&SimOptions::eraseTimeMs, 0, 600000}},
        {QStringLiteral("page-time"), {&SimOptions::pageTimeMs, 0, 600000}},
        {QStringLiteral("download-timeout"), {&SimOptions::downloadTimeoutMs, 1, 3600000}},
        {QStringLiteral("silent-before-page"), {&SimOptions::silentBeforePage, 0, 65535}},
        {QStringLiteral("late-ready-page"), {&SimOptions::lateReadyPage, 0, 65535}},
        {QStringLiteral("late-ready-ms"), {&SimOptions::lateReadyMs, 0, 600000}},
        {QStringLiteral("vanish-at-page"), {&SimOptions::vanishAtPage, 0, 65535}},
        {QStringLiteral("garbage"), {&SimOptions::garbageBytes, 0, 4096}},
        {QStringLiteral("duplicate-ready-page"), {&SimOptions::duplicateReadyPage, 0, 65535}},
        {QStringLiteral("drop-byte"), {&SimOptions::dropByte, 0, 1000000000}},
        {QStringLiteral("stop-reading-after"), {&SimOptions::stopReadingAfter, 0, 1000000000}},
        {QStringLiteral("vanish-after"), {&SimOptions::vanishAfter, 1, 1000000000}},
    };
    return ints;
}

const std::map<QString, std::string SimOptions::*>& textOptions() {
    static const std::map<QString, std::string SimOptions::*> texts = {
        {QStringLiteral("port"), &SimOptions::port},
        {QStringLiteral("screenshot"), &SimOptions::screenshot},
        {QStringLiteral("log"), &SimOptions::logFile},
    };
    return texts;
}

const std::map<QString, bool SimOptions::*>& flagOptions() {
    static const std::map<QString, bool SimOptions::*> flags = {
        {QStringLiteral("headless"), &SimOptions::headless},
        {QStringLiteral("once"), &SimOptions::once},
        {QStringLiteral("no-download-answer"), &SimOptions::noDownloadAnswer},
        {QStringLiteral("lenient-line"), &SimOptions::lenientLine},
        {QStringLiteral("keep-rate"), &SimOptions::keepRate},
    };
    return flags;
}

// Takes the value of the option `name` (no dashes; nothing when it has none) into `o`, or says
// what is wrong with it.
std::optional<std::string> takeValue(const QString& name, const std::optional<QString>& text,
                                     SimOptions& o) {
    const std::string option = "--" + name.toStdString();
    const std::optional<std::string> value =
        text ? std::optional<std::string>(bytesOfArgument(*text)) : std::nullopt;
    if (name == QLatin1String("wrong-ack")) {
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
    } else if (const auto it = intOptions().find(name); it != intOptions().end()) {
        const auto v = value ? number(*value) : std::nullopt;
        if (!v || *v < it->second.min || *v > it->second.max)
            return coreText(
                "velno-sim",
                QT_TRANSLATE_NOOP("velno-sim", "{option} needs a whole number {min}..{max}"),
                {{"option", option},
                 {"min", std::to_string(it->second.min)},
                 {"max", std::to_string(it->second.max)}});
        o.*(it->second.target) = static_cast<int>(*v);
    } else if (const auto t = textOptions().find(name); t != textOptions().end()) {
        if (!value || value->empty())
            return coreText("velno-sim", QT_TRANSLATE_NOOP("velno-sim", "{option} needs a path"),
                            {{"option", option}});
        o.*(t->second) = *value;
    }
    return std::nullopt;
}

} // namespace

std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args,
                                          std::string* error) {
    SimOptions o;
    auto fail = [error](const std::string& why) -> std::optional<SimOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    QList<QCommandLineOption> options = {help};
    for (const auto& [name, member] : flagOptions())
        options << QCommandLineOption(name);
    options << QCommandLineOption(QStringLiteral("wrong-ack"), {}, QStringLiteral("BYTE"));
    options << QCommandLineOption(QStringLiteral("line"), {}, QStringLiteral("FRAMING"));
    for (const auto& [name, option] : intOptions())
        options << QCommandLineOption(name, {}, QStringLiteral("N"));
    for (const auto& [name, member] : textOptions())
        options << QCommandLineOption(name, {}, QStringLiteral("PATH"));
    const QStringList arguments = textsOfArguments(args);

    QCommandLineParser parser;
    if (const auto refused = readOptions(parser, options, arguments)) {
        switch (refused->kind) {
        case OptionRefusal::Kind::UnknownOption:
            break;
        case OptionRefusal::Kind::MissingValue:
            if (const auto wrong = takeValue(refused->name(), std::nullopt, o))
                return fail(*wrong);
            break;
        case OptionRefusal::Kind::UnexpectedValue:
            return fail(coreText("velno-sim",
                                 QT_TRANSLATE_NOOP("velno-sim", "{option} takes no value"),
                                 {{"option", bytesOfArgument(refused->option)}}));
        }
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
        if (help.names().contains(given.name))
            o.help = true;
        else if (const auto flag = flagOptions().find(given.name); flag != flagOptions().end())
            o.*(flag->second) = true;
        else if (given.value)
            if (const auto wrong = takeValue(given.name, given.value, o))
                return fail(*wrong);
    }
    if ((o.lateReadyPage >= 0) != (o.lateReadyMs > 0))
        return fail(coreText(
            "velno-sim",
            QT_TRANSLATE_NOOP("velno-sim", "--late-ready-page and --late-ready-ms go together")));
    return o;
}

} // namespace velno::sim
