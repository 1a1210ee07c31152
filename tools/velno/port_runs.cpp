#include "tools/velno/port_runs.h"

#include "protocol/bytes.h"
#include "serial/serial_link.h"
#include "serial/termination_signals.h"
#include "tools/velno/progress_view.h"
#include "tools/velno/serial_device_check.h"
#include "tools/velno/velno_words.h"
#include "translations/exit_status.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace velno::cli {

namespace {

// What a job that failed is told with: a port that is no serial device says so rather than
// passing on the error of a terminal request made to a file.
std::string failureText(const StepRunner& job) {
    if (job.outcome() == RunOutcome::PortNotOpened &&
        isNotASerialPort(QFile::encodeName(job.port()).toStdString()))
        return said(QT_TRANSLATE_NOOP("velno", "{port} is not a serial port"),
                    {{"port", job.port().toStdString()}});
    return job.failure().toStdString();
}

} // namespace

std::string traceLine(double seconds, const QString& port, char direction, const Bytes& bytes) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    return "velno: " + std::string(time) + " " + port.toStdString() + " " + direction + " " +
           toHex(bytes);
}

int runJobs(const QStringList& ports, const StepRunnerSettings& base, const StepList& steps,
            std::ostream& barOut, Telling telling) {
    const bool several = ports.size() > 1;
    std::ostream nowhere(nullptr);
    std::ostream& told = telling.quiet ? nowhere : std::cout;
    ProgressView progress(!several && ::isatty(STDERR_FILENO), several, barOut);
    QElapsedTimer began;
    began.start();
    std::vector<std::unique_ptr<StepRunner>> jobs;
    int running = 0;
    const auto prefix = [&](const QString& port) {
        return several ? port.toStdString() + ": " : std::string();
    };
    for (const QString& port : ports) {
        StepRunnerSettings settings = base;
        settings.port = port;
        auto job = std::make_unique<StepRunner>(settings, steps);
        StepRunner* j = job.get();
        QObject::connect(j, &StepRunner::answer, [&, j](const QString& text) {
            std::cout << prefix(j->port()) << text.toStdString() << "\n" << std::flush;
        });
        QObject::connect(j, &StepRunner::downloadProgress, [&, j](int pages, int count) {
            if (!telling.quiet)
                progress.update(j->port(), pages, count);
        });
        QObject::connect(j, &StepRunner::downloadStatus, [&, j](const QString& text) {
            progress.endBar(j->port());
            told << prefix(j->port()) << text.toStdString() << "\n" << std::flush;
        });
        if (telling.verbose) {
            const SerialLink& link = j->link();
            // The settings once the port is open, and again whenever they change (a baud step).
            QObject::connect(&link, &SerialLink::statusChanged, [j, &link] {
                if (link.isOpen())
                    std::cerr << "velno: " << j->port().toStdString() << ": "
                              << link.lineSettingsText().toStdString() << "\n"
                              << std::flush;
            });
            QObject::connect(&link, &SerialLink::bytesSent, [&, j](const Bytes& bytes) {
                std::cerr << traceLine(began.nsecsElapsed() / 1e9, j->port(), '>', bytes) << "\n"
                          << std::flush;
            });
            QObject::connect(&link, &SerialLink::bytesReceived, [&, j](const Bytes& bytes) {
                std::cerr << traceLine(began.nsecsElapsed() / 1e9, j->port(), '<', bytes) << "\n"
                          << std::flush;
            });
        }
        QObject::connect(j, &StepRunner::ended, [&, j] {
            progress.endBar(j->port());
            if (j->outcome() != RunOutcome::Done)
                std::cerr << "velno: " << j->port().toStdString() << ": " << failureText(*j) << "\n"
                          << std::flush;
            if (--running == 0)
                QCoreApplication::exit(0);
        });
        jobs.push_back(std::move(job));
    }
    running = static_cast<int>(jobs.size());
    // Ctrl-C, SIGTERM and SIGHUP stop the jobs the way the panel's Stop does (a download between
    // two pages, with its account of the pages sent) instead of cutting the line mid-packet.
    TerminationSignals termination;
    int stoppedBy = 0;
    QObject::connect(&termination, &TerminationSignals::received, [&](int signal) {
        if (stoppedBy == 0)
            stoppedBy = signal;
        for (auto& job : jobs)
            if (!job->finished())
                job->stop();
    });
    for (auto& job : jobs)
        QMetaObject::invokeMethod(job.get(), &StepRunner::start, Qt::QueuedConnection);
    QCoreApplication::exec();

    int status = kDone;
    for (const auto& job : jobs) {
        status = std::max(status, static_cast<int>(job->outcome()));
        if (!several || (telling.quiet && job->outcome() == RunOutcome::Done))
            continue;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", job->elapsedMs() / 1000.0);
        const std::string port = job->port().toStdString();
        (job->outcome() == RunOutcome::Done ? told : std::cout)
            << (job->outcome() == RunOutcome::Done
                    ? said(QT_TRANSLATE_NOOP("velno", "{port}  done  {seconds} s"),
                           {{"port", port}, {"seconds", seconds}})
                    : said(QT_TRANSLATE_NOOP("velno",
                                             "{port}  failed ({status}): {why}  {seconds} s"),
                           {{"port", port},
                            {"status", std::to_string(static_cast<int>(job->outcome()))},
                            {"why", failureText(*job)},
                            {"seconds", seconds}}))
            << "\n";
    }
    std::cout.flush();
    // Stopped by a signal (Ctrl-C, SIGTERM, SIGHUP): the shell's status for it, whatever the
    // jobs' own outcomes, so that a stop is never taken for a module that did not answer.
    if (stoppedBy != 0)
        return exitStatusOfSignal(stoppedBy);
    return status;
}

} // namespace velno::cli
