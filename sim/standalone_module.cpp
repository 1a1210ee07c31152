#include "sim/standalone_module.h"

#include "lcd/screen_image.h"
#include "protocol/translatable_text.h"
#include "sim/module_model.h"
#include "sim/module_screen_window.h"
#include "sim/pty_module_host.h"
#include "sim/qt_glyph_source.h"
#include "translations/exit_status.h"

#include <QApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>

namespace velno::sim {

namespace {

int signalPipe[2] = {-1, -1};

// A text of velno-sim in the operator's language, {name}s replaced by the facts.
std::string said(const char* source,
                 std::initializer_list<std::pair<const char*, std::string>> facts = {}) {
    return velno::coreText("velno-sim", source, facts);
}

void onSignal(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int runStandaloneModule(const SimOptions& options) {
    // SIGINT, SIGTERM and SIGHUP end the event loop, so the screenshot and the log are still
    // written, with what was sent before the stop; the program then ends with 128 + the signal.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGHUP, onSignal);
    }
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    int stoppedBy = 0; // the signal that ended the loop, if one did
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, qApp, [&stoppedBy] {
        char byte = 0;
        if (::read(signalPipe[0], &byte, 1) == 1 && stoppedBy == 0)
            stoppedBy = static_cast<unsigned char>(byte);
        QCoreApplication::quit();
    });

    QtGlyphSource glyphs;
    ModuleModel model(&glyphs);
    // The log is written as it goes, into a new file put in place of the name (a link there is
    // replaced, never written through); a write that fails is told once.
    int logFd = -1;
    bool logFailed = false;
    if (!options.logFile.empty()) {
        const velno::StreamFile stream = velno::createStreamFile(options.logFile);
        if (!stream.result.ok()) {
            std::cerr << "velno-sim: "
                      << said(QT_TRANSLATE_NOOP("velno-sim", "cannot write the log: {reason}"),
                              {{"reason", stream.result.message}})
                      << "\n";
            return 1;
        }
        logFd = stream.fd;
        model.setCommandLog([&logFd, &logFailed, &options](const std::string& line) {
            const std::string text = line + '\n';
            std::size_t done = 0;
            while (done < text.size() && !logFailed) {
                const ssize_t n = ::write(logFd, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    logFailed = true;
                    std::cerr << "velno-sim: "
                              << said(QT_TRANSLATE_NOOP("velno-sim",
                                                        "cannot write the log {file}: {reason}"),
                                      {{"file", options.logFile}, {"reason", std::strerror(errno)}})
                              << "\n";
                    break;
                }
                done += std::size_t(n);
            }
        });
    }

    PtyModuleHost host(model, options);
    const bool open =
        options.port.empty() ? host.createPty() : host.attach(QString::fromStdString(options.port));
    if (!open) {
        std::cerr << "velno-sim: " << host.errorString().toStdString() << "\n";
        return static_cast<int>(velno::ExitStatus::Port);
    }
    std::cout << host.portName().toStdString() << std::endl; // the first line, flushed

    std::unique_ptr<ModuleScreenWindow> window;
    if (options.headless) {
        // A pseudo-terminal of its own is opened again by the next client; --once, and a line
        // given with --port, end with the first.
        if (options.once || !options.port.empty())
            QObject::connect(&host, &PtyModuleHost::inputEnded, qApp, &QCoreApplication::quit,
                             Qt::QueuedConnection);
    } else {
        window = std::make_unique<ModuleScreenWindow>(model);
        QObject::connect(&host, &PtyModuleHost::screenChanged, window.get(),
                         &ModuleScreenWindow::refresh);
        window->show();
    }

    const int status = QApplication::exec();
    host.takeWaiting();
    host.flushLog();
    if (logFd >= 0 && ::close(logFd) != 0 && !logFailed) {
        std::cerr << "velno-sim: "
                  << said(QT_TRANSLATE_NOOP("velno-sim", "cannot write the log {file}"),
                          {{"file", options.logFile}})
                  << "\n";
        logFailed = true;
    }
    if (!options.screenshot.empty()) {
        const ScreenshotWrite written = writeScreenshot(model, options.screenshot);
        if (!written.encoded) {
            std::cerr << "velno-sim: "
                      << said(QT_TRANSLATE_NOOP("velno-sim", "cannot encode the screenshot"))
                      << "\n";
            return 1;
        }
        if (!written.written.ok()) {
            std::cerr << "velno-sim: "
                      << said(QT_TRANSLATE_NOOP("velno-sim",
                                                "cannot write the screenshot: {reason}"),
                              {{"reason", written.written.message}})
                      << "\n";
            return 1;
        }
    }
    if (stoppedBy != 0)
        return velno::exitStatusOfSignal(stoppedBy);
    return logFailed ? 1 : status;
}

} // namespace velno::sim
