// velno listen: a line some other sender drives, tapped with a port of our own that only ever
// reads. The port is opened for reading only (PortAccess::ListenOnly: O_RDONLY, so the system
// refuses any write, and SerialLink::write() refuses before it comes to that); this file calls
// no write at all.
#include "monitor/rate_search.h"
#include "protocol/line_settings.h"
#include "script/command_script.h"
#include "serial/serial_link.h"
#include "serial/termination_signals.h"
#include "tools/velno/tap_report.h"
#include "tools/velno/velno_commands.h"
#include "tools/velno/velno_words.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <iostream>
#include <memory>

namespace velno::cli {

namespace {

using Clock = LineTap::Clock;

// How often a pause is looked for (text without an end, a group of answers).
constexpr std::chrono::milliseconds kTick{10};
// How long one rate is read without a verdict before the next is tried.
constexpr std::chrono::milliseconds kRateWindow{1000};

QString settingsAt(int baud) {
    return QString::number(baud) + QStringLiteral(",N,8,1");
}

} // namespace

int runListen(const TapOptions& options) {
    TapReport report([](const TrafficRow& row) { return TrafficLog::timeText(row.time); });
    SerialLink line;
    SerialLink answers;
    std::optional<RateSearch> search;
    if (options.autoBaud)
        search.emplace();
    int baud = search ? search->rate() : options.baud;
    const auto open = [&](SerialLink& link, const QString& port) {
        if (link.open(port, settingsAt(baud), PortAccess::ListenOnly))
            return true;
        std::cerr << "velno: " << link.statusText().toStdString() << "\n";
        return false;
    };
    if (!open(line, options.port) ||
        (!options.answers.isEmpty() && !open(answers, options.answers)))
        return kNoPort;
    if (!report.openLog(options.log))
        return kFailed;
    std::cerr << "velno: " << line.statusText().toStdString() << "\n";

    // Both ports follow a rate the module was told to change to, as the module does.
    std::optional<int> toldRate;
    const auto follow = [&] {
        const std::optional<int> rate = report.tap().toldRate();
        if (!rate || rate == toldRate)
            return;
        toldRate = rate;
        for (SerialLink* link : {&line, &answers})
            if (link->isOpen())
                link->setLineSettings(settingsAt(*rate));
    };
    QTimer rateWindow;
    rateWindow.setSingleShot(true);
    rateWindow.setInterval(kRateWindow);
    const auto tryNextRate = [&] {
        search->next();
        for (SerialLink* link : {&line, &answers})
            if (link->isOpen())
                link->setLineSettings(settingsAt(search->rate()));
        rateWindow.start();
    };
    QObject::connect(&rateWindow, &QTimer::timeout, tryNextRate);
    if (search)
        rateWindow.start();

    QObject::connect(&line, &SerialLink::bytesReceived, [&](const Bytes& bytes) {
        const Clock::time_point now = Clock::now();
        if (search) {
            const RateSearch::Verdict verdict = search->add(bytes);
            if (verdict == RateSearch::Verdict::TryNext)
                tryNextRate();
            if (verdict != RateSearch::Verdict::Found)
                return;
            rateWindow.stop();
            std::cerr << "velno: listen: "
                      << said(QT_TRANSLATE_NOOP("velno", "the line runs at {rate} baud "
                                                         "({discarded} bytes read at other rates)"),
                              {{"rate", std::to_string(search->rate())},
                               {"discarded", std::to_string(search->discarded())}})
                      << "\n";
            const Bytes first = search->takeBytes();
            search.reset();
            report.tap().toModule(first, now);
        } else {
            report.tap().toModule(bytes, now);
        }
        report.printRows();
        follow();
    });
    QObject::connect(&answers, &SerialLink::bytesReceived, [&](const Bytes& bytes) {
        if (search)
            return; // read at a rate not yet known
        report.tap().fromModule(bytes, Clock::now());
        report.printRows();
    });
    // The port closing (the adapter unplugged, the far end of a pseudo-terminal gone) ends it.
    int status = kDone;
    for (SerialLink* link : {&line, &answers})
        QObject::connect(link, &SerialLink::portFailed, [](const QString& why) {
            std::cerr << "velno: " << why.toStdString() << "\n";
            QCoreApplication::exit(0);
        });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        report.tap().tick(Clock::now());
        report.printRows();
    });
    tick.start(kTick);
    QTimer until;
    until.setSingleShot(true);
    QObject::connect(&until, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    if (options.until)
        until.start(*options.until);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, [&](int signal) {
        if (signal == SIGINT)
            status = 128 + SIGINT;
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    // What the ports still hold went through bytesReceived before the loop ended.
    line.close();
    answers.close();
    return report.finish(options.screenshot, status);
}

int runListenCommand(CommandCall& call) {
    if (!call.arguments.isEmpty())
        return usage(said(QT_TRANSLATE_NOOP("velno", "listen takes no argument")));
    TapOptions options;
    options.port = call.ports.front();
    options.screenshot = call.value("screenshot");
    options.log = call.value("log");
    options.answers = call.value("answers");
    if (call.isSet("answers") && options.answers.isEmpty())
        return usage(said(QT_TRANSLATE_NOOP("velno", "--answers: expected a port name, got ''")));
    options.baud = call.settings.baud;
    options.autoBaud = call.value("baud") == QLatin1String("auto");
    if (call.isSet("for")) {
        const QString text = call.value("for");
        options.until = parseDuration(text.toStdString());
        if (!options.until || *options.until <= std::chrono::milliseconds(0) ||
            *options.until > kLongestWait)
            return usage(said(QT_TRANSLATE_NOOP("velno", "--for: expected a time such as 250ms "
                                                         "or 10s, at most 86400s (a day), got "
                                                         "{value}"),
                              {{"value", quoted(text)}}));
    }
    return runListen(options);
}

} // namespace velno::cli
