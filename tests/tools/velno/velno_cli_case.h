#pragma once

// velno as a user meets it: one run of the program, its arguments for a fake module's line, and
// the folders and virtual modules the cases share.
#include "demos/demo_run.h"
#include "demos/panel_random.h"
#include "images/image_rom_files.h"
#include "protocol/command_index.h"
#include "script/script_writer.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"
#include "testing/bmp_fixture.h"
#include "testing/download_messages.h"
#include "testing/fake_module.h"
#include "testing/hex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <memory>

namespace velno::clitest {

using fixture::TempDir;
using testing::FakeModule;
using namespace std::chrono_literals;

using velno::testing::download_messages::kCommunication;
using velno::testing::download_messages::kNoAnswer;
using velno::testing::download_messages::kOldModule;

using testing::hex;

inline Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// One run of velno. The event loop turns while it runs, so that virtual modules in this process
// answer it.
struct Velno {
    QProcess process;
    std::string out;
    std::string err;

    // `lang`: the locale velno finds in LANG, nothing else of the caller's locale passed on.
    explicit Velno(const QStringList& args, const QString& lang = QStringLiteral("C.UTF-8"),
                   const QString& program = QStringLiteral(VELNO_PATH)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), lang);
        process.setProcessEnvironment(environment);
        process.start(program, args);
        process.waitForStarted(10000);
    }
    int finish() {
        while (process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        out = process.readAllStandardOutput().toStdString();
        err = process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

inline QStringList on(const FakeModule& line, QStringList args) {
    return QStringList{"--port", line.port()} + args;
}

// The lines of a text with every run of blanks made one blank.
inline std::vector<std::string> squeezedLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != ' ' || (!lines.back().empty() && lines.back().back() != ' '))
            lines.back() += c;
    }
    return lines;
}

// `text` with every run of blanks and line breaks made one blank: a help's sentences as they
// read, wherever its lines were wrapped.
inline std::string unwrapped(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

// A folder with one small image: a record of 8 + 64 bytes, so one page.
struct ImageFolder {
    TempDir dir;
    Bytes rom;
    ImageFolder() {
        fixture::writeFile(dir.path() / "a.bmp", fixture::makeBmp({32, 16, 1, 3}));
        const ImageRomBuild build = buildImageRomInFolder(dir.path());
        rom = build.rom;
    }
    QString path() const { return QString::fromStdString(dir.path().string()); }
    Bytes page() const {
        Bytes out = rom;
        out.resize(256, 0);
        return out;
    }
};

// Virtual modules in this process, each on its own pseudo-terminal.
struct VirtualModule {
    sim::ModuleModel model;
    std::unique_ptr<sim::PtyModuleHost> host;
    explicit VirtualModule(const sim::SimOptions& options = {}) {
        host = std::make_unique<sim::PtyModuleHost>(model, options);
        host->createPty();
    }
    QString port() const { return host->portName(); }
    bool flashHolds(const Bytes& rom) const {
        const Bytes& flash = model.flash().bytes();
        return std::equal(rom.begin(), rom.end(), flash.begin());
    }
};

} // namespace velno::clitest
