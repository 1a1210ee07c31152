/*
 * Saves traffic in two ways: finished text written in one go, and raw bytes streamed into two
 * files while they pass. The methods ending in Asked, and captureToggled, open the dialogs, then
 * call the plain methods, which show nothing and return false on failure. Log, script and C text
 * all end in writeSaved. The C export takes the script as its middle step: sent bytes become a
 * script, the script is parsed, and its steps become calls. All saves share lastSaveError_, so
 * read it before the next save overwrites it.
 */
#include "app/traffic_saver.h"

#include "app/traffic_monitor_dock.h"
#include "images/safe_file_writer.h"
#include "script/c_export.h"
#include "script/command_script.h"
#include "script/script_writer.h"
#include "serial/serial_link.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <unistd.h>

#include <span>
#include <utility>

namespace velno {

// The texts are the traffic monitor's, translated with it.
TrafficSaver::TrafficSaver(TrafficLog& log, SerialLink& link, std::function<SentTraffic()> sent,
                           QWidget* window)
    : QObject(window), log_(log), link_(link), sent_(std::move(sent)), window_(window) {}

// A cancelled dialog gives an empty path, which ends the action without a box or a message.
void TrafficSaver::saveLogAsked() {
    const QString path = QFileDialog::getSaveFileName(
        window_, TrafficMonitorDock::tr("Save traffic log"), QStringLiteral("velno-traffic.txt"),
        TrafficMonitorDock::tr("Text files (*.txt)"));
    if (path.isEmpty())
        return;
    if (!saveLog(path))
        QMessageBox::warning(
            window_, TrafficMonitorDock::tr("Traffic monitor"),
            TrafficMonitorDock::tr("Could not write %1: %2").arg(path, lastSaveError_));
    else
        emit message(
            TrafficMonitorDock::tr("Traffic log saved to %1").arg(QDir::toNativeSeparators(path)));
}

// The text about left-out downloads is only marked for translation here; saveSentAs translates it
// once the count is known. The context named in the macro must stay that of
// TrafficMonitorDock::tr, or the lookup finds no translation.
void TrafficSaver::saveAsScriptAsked() {
    saveSentAs(TrafficMonitorDock::tr("Save as script"), QStringLiteral("velno-session.velno"),
               TrafficMonitorDock::tr("Command scripts (*.velno)"), &TrafficSaver::saveAsScript,
               QT_TRANSLATE_N_NOOP("velno::TrafficMonitorDock",
                                   "%n flash download(s) could not be written as commands; the "
                                   "script names each in a comment."));
}

void TrafficSaver::saveAsCAsked() {
    saveSentAs(TrafficMonitorDock::tr("Save as C"), QStringLiteral("velno_session.c"),
               TrafficMonitorDock::tr("C files (*.c)"), &TrafficSaver::saveAsC,
               QT_TRANSLATE_N_NOOP("velno::TrafficMonitorDock",
                                   "%n flash download(s) could not be written as calls; the file "
                                   "names each in a comment."));
}

// Turning the capture off needs no dialog: the empty path makes captureRaw close both files.
void TrafficSaver::captureToggled(QAction* capture, bool on) {
    if (!on) {
        captureRaw(QString());
        return;
    }
    const QString path = QFileDialog::getSaveFileName(
        window_, TrafficMonitorDock::tr("Capture raw bytes"), QStringLiteral("velno-capture.bin"));
    if (path.isEmpty() || !captureRaw(path)) {
        // setChecked would emit the action's toggled signal again; the blocker holds it back while
        // the check mark is taken off.
        const QSignalBlocker block(capture);
        capture->setChecked(false);
    }
}

// Shared course of the script and C saves. `save` is a member pointer, so both run through the
// same dialog, failure box and status message and differ only in what they write.
void TrafficSaver::saveSentAs(const QString& title, const QString& suggested, const QString& filter,
                              bool (TrafficSaver::*save)(const QString&, int*),
                              const char* leftOutText) {
    const QString path = QFileDialog::getSaveFileName(window_, title, suggested, filter);
    if (path.isEmpty())
        return;
    int leftOut = 0;
    if (!(this->*save)(path, &leftOut)) {
        QMessageBox::warning(
            window_, TrafficMonitorDock::tr("Traffic monitor"),
            TrafficMonitorDock::tr("Could not write %1: %2").arg(path, lastSaveError_));
        return;
    }
    // Emitted before the box below, which blocks until it is closed, so the status line already
    // tells of the save while the box is open.
    emit message(TrafficMonitorDock::tr("Saved to %1").arg(QDir::toNativeSeparators(path)));
    // A save with downloads left out still counts as done. The count also picks the plural form,
    // so 1 and 3 can read differently.
    if (leftOut > 0)
        QMessageBox::information(window_, TrafficMonitorDock::tr("Traffic monitor"),
                                 TrafficMonitorDock::tr(leftOutText, nullptr, leftOut));
}

bool TrafficSaver::saveAsScript(const QString& path, int* leftOut) {
    // Asked for at the moment of saving, so the choice of rows is the current one, and asked once,
    // so the bytes and their raw ranges belong together.
    const SentTraffic sent = sent_();
    std::vector<ByteSpan> raw;
    for (const auto& [begin, end] : sent.raw)
        raw.push_back({begin, end});
    // Which program wrote it, when, and from which port: replay may need the same module.
    const QString header =
        QStringLiteral("Saved by the traffic monitor of velno-panel %1 on %2\nPort: %3")
            .arg(QCoreApplication::applicationVersion(),
                 QDateTime::currentDateTime().toString(Qt::ISODate),
                 link_.portName().isEmpty() ? QStringLiteral("(none)") : link_.portName());
    const WrittenScript script = writeCommandScript(sent.bytes, raw, header.toStdString());
    // Set before the file is written, so the caller gets the count even when the write then fails.
    if (leftOut)
        *leftOut = script.leftOut;
    return writeSaved(path, script.text);
}

// Builds the same command script in memory, without header or raw ranges, and parses it back into
// steps for the C exporter. A parse or export error returns before any file is touched.
bool TrafficSaver::saveAsC(const QString& path, int* leftOut) {
    const WrittenScript script = writeCommandScript(sent_().bytes);
    if (leftOut)
        *leftOut = script.leftOut;
    const ParsedScript parsed = parseCommandScript(script.text, "traffic");
    if (!parsed.ok()) {
        lastSaveError_ = QString::fromStdString(parsed.error->text());
        return false;
    }
    // The function is named after the file, as velno export-c names it.
    std::string name = QFileInfo(path).completeBaseName().toStdString();
    // A file name need not be a C name: "my-run.c" has the base name "my-run", whose dash no C
    // function name may hold, so the function becomes velno_session.
    if (!isCIdentifier(name))
        name = "velno_session";
    const CExport exported = exportScriptAsC(parsed.steps, name, "the traffic monitor", {});
    if (!exported.ok()) {
        lastSaveError_ = QString::fromStdString(exported.error);
        return false;
    }
    return writeSaved(path, exported.text);
}

bool TrafficSaver::saveLog(const QString& path) {
    // Rows still open are closed first, so the text holds them as finished rows. This changes the
    // log itself, not just the saved copy.
    log_.closeOpenRows();
    return writeSaved(path, log_.allText());
}

bool TrafficSaver::writeSaved(const QString& path, const std::string& text) {
    // The save dialog has asked before replacing a file; a link at the name is replaced, never
    // written through, and a failed write keeps the old file.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    const FileWriteResult written =
        writeFileSafely(QFile::encodeName(path).toStdString(), bytes, ExistingTarget::Replace);
    // Taken over on success too, so the text left by an earlier failure does not outlive a later
    // save.
    lastSaveError_ = QString::fromStdString(written.message);
    return written.ok();
}

// Closing comes first for two reasons: an empty path then has nothing left to do, and a QFile that
// is still open cannot be opened again. A new path therefore ends a running capture even if the
// new one fails to start.
bool TrafficSaver::captureRaw(const QString& path) {
    captureSent_.close();
    captureReceived_.close();
    if (path.isEmpty())
        return true;
    // Each file is a new one put in place of its name: a link there is replaced, never written
    // through.
    const auto openNew = [this](QFile& file, const QString& name) {
        const StreamFile stream = createStreamFile(QFile::encodeName(name).toStdString());
        lastSaveError_ = QString::fromStdString(stream.result.message);
        if (stream.fd < 0)
            return false;
        // Unbuffered hands each write straight to the system, so the files keep up with the line.
        // AutoCloseHandle passes the descriptor to the QFile; only when open fails is it still
        // ours to close.
        if (file.open(stream.fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle))
            return true;
        ::close(stream.fd);
        return false;
    };
    // The capture runs with both files or not at all. If the second cannot be opened, the first is
    // closed again, though its file has already been created.
    if (!openNew(captureSent_, path) || !openNew(captureReceived_, path + QStringLiteral(".rx"))) {
        captureSent_.close();
        captureReceived_.close();
        return false;
    }
    return true;
}

// Does nothing while no capture is open, so callers need not ask first. The same holds for
// captureReceived.
void TrafficSaver::captureSent(const Bytes& bytes) {
    if (captureSent_.isOpen())
        captureSent_.write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<qint64>(bytes.size()));
}

void TrafficSaver::captureReceived(const Bytes& bytes) {
    if (captureReceived_.isOpen())
        captureReceived_.write(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qint64>(bytes.size()));
}

} // namespace velno
