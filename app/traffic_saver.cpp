/*
 * Writes the monitor's traffic to files: the log as text, the sent commands as a script or as C,
 * and raw bytes as they pass. The methods ending in Asked run the dialogs and report the result;
 * the plain save methods beneath them open no window and leave their reason in lastSaveError_.
 * Script and C saves both start from scriptOf(), which fetches the traffic through the sent_
 * callback. Captures bypass the log and take the bytes straight from the monitor's link handlers.
 */
#include "app/traffic_saver.h"

#include "app/traffic_monitor_dock.h"
#include "images/rom_source.h"
#include "images/safe_file_writer.h"
#include "script/c_export.h"
#include "script/c_names.h"
#include "script/command_script.h"
#include "script/script_writer.h"
#include "serial/flash_download_job.h"
#include "serial/serial_link.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <unistd.h>

#include <filesystem>
#include <span>
#include <utility>

namespace velno {

// The texts are the traffic monitor's, translated with it.
TrafficSaver::TrafficSaver(TrafficLog& log, SerialLink& link, std::function<SentTraffic(Rows)> sent,
                           QWidget* window)
    : QObject(window), log_(log), link_(link), sent_(std::move(sent)), window_(window) {}

void TrafficSaver::saveLogAsked() {
    const QString path = QFileDialog::getSaveFileName(
        window_, TrafficMonitorDock::tr("Save traffic log"), QStringLiteral("velno-traffic.txt"),
        TrafficMonitorDock::tr("Text files (*.txt)"));
    // An empty path means the dialog was cancelled, which is neither a failure nor worth a
    // message.
    if (path.isEmpty())
        return;
    // The two-argument arg() fills both places in one pass, so a `%2` within the path is left as
    // it is.
    if (!saveLog(path))
        QMessageBox::warning(
            window_, TrafficMonitorDock::tr("Traffic monitor"),
            TrafficMonitorDock::tr("Could not write %1: %2").arg(path, lastSaveError_));
    else
        emit message(
            TrafficMonitorDock::tr("Traffic log saved to %1").arg(QDir::toNativeSeparators(path)));
}

void TrafficSaver::saveAsScriptAsked() {
    saveSentAs(TrafficMonitorDock::tr("Save as script"), QStringLiteral("velno-session.velno"),
               TrafficMonitorDock::tr("Command scripts (*.velno)"),
               [this](const QString& path, Saved* saved) {
                   return saveAsScript(path, Rows::Session, saved);
               });
}

void TrafficSaver::saveSelectionAsScriptAsked() {
    saveSentAs(TrafficMonitorDock::tr("Save selection as script"),
               QStringLiteral("velno-selection.velno"),
               TrafficMonitorDock::tr("Command scripts (*.velno)"),
               [this](const QString& path, Saved* saved) {
                   return saveAsScript(path, Rows::Selection, saved);
               });
}

void TrafficSaver::saveAsCAsked() {
    saveSentAs(
        TrafficMonitorDock::tr("Save as C"), QStringLiteral("velno_session.c"),
        TrafficMonitorDock::tr("C files (*.c)"),
        [this](const QString& path, Saved* saved) { return saveAsC(path, saved); },
        [](const QString& path) {
            // The name is derived just as in saveAsC(), so one accepted here is not refused there.
            // Only the last suffix goes: `velno_session.c` is judged as `velno_session`,
            // `my.test.c` as `my.test`.
            const auto refused = cNameRefusal(QFileInfo(path).completeBaseName().toStdString());
            return refused ? QString::fromStdString(*refused) : QString();
        });
}

void TrafficSaver::captureToggled(QAction* capture, bool on) {
    if (!on) {
        captureRaw(QString());
        return;
    }
    const QString path = QFileDialog::getSaveFileName(
        window_, TrafficMonitorDock::tr("Capture raw bytes"), QStringLiteral("velno-capture.bin"));
    // The empty path has to be caught first: captureRaw() takes it as a request to stop and
    // returns true, which would leave the action checked with no capture running.
    if (path.isEmpty() || !captureRaw(path)) {
        // Without the blocker, unchecking would emit toggled() and enter this method again as if
        // the operator had turned the capture off.
        const QSignalBlocker block(capture);
        capture->setChecked(false);
    }
}

// Shared by the script and C saves. An empty `refusal`, the default, tests false, so any name is
// then accepted. Cancelling any of the dialogs ends the method with nothing written and no
// message.
void TrafficSaver::saveSentAs(const QString& title, const QString& suggested, const QString& filter,
                              const std::function<bool(const QString&, Saved*)>& save,
                              const std::function<QString(const QString&)>& refusal) {
    QString path = QFileDialog::getSaveFileName(window_, title, suggested, filter);
    // A name the file cannot have is told, and another asked for.
    while (!path.isEmpty() && refusal && !refusal(path).isEmpty()) {
        QMessageBox::warning(
            window_, TrafficMonitorDock::tr("Traffic monitor"),
            TrafficMonitorDock::tr("%1\nChoose another file name.").arg(refusal(path)));
        // The refused path is offered as the new suggestion, so the operator can correct the name
        // instead of starting over.
        path = QFileDialog::getSaveFileName(window_, title, path, filter);
    }
    if (path.isEmpty())
        return;
    Saved saved;
    if (!save(path, &saved)) {
        QMessageBox::warning(
            window_, TrafficMonitorDock::tr("Traffic monitor"),
            TrafficMonitorDock::tr("Could not write %1: %2").arg(path, lastSaveError_));
        return;
    }
    emit message(savedText(path, saved));
}

QString TrafficSaver::savedText(const QString& path, const Saved& saved) {
    const QString file = QDir::toNativeSeparators(path);
    // For 12 commands and 2 downloads left out the result is "12 commands saved to …; 2 flash
    // downloads left out, each named in a comment". The file goes in after the number, so a `%1`
    // in its path is not mistaken for a place to fill.
    QString text =
        saved.commands == 1
            ? TrafficMonitorDock::tr("1 command saved to %1").arg(file)
            : TrafficMonitorDock::tr("%1 commands saved to %2").arg(saved.commands).arg(file);
    if (saved.leftOut == 1)
        text += TrafficMonitorDock::tr("; 1 flash download left out, named in a comment");
    else if (saved.leftOut > 1)
        text += TrafficMonitorDock::tr("; %1 flash downloads left out, each named in a comment")
                    .arg(saved.leftOut);
    return text;
}

namespace {

// How a download the panel ran ended, in the words of a saved script's comments.
std::string stoppedWords(download::Outcome outcome) {
    using download::Outcome;
    // There is no default case, so compilers that check switches over enums can point out a new
    // outcome that has no words here.
    switch (outcome) {
    case Outcome::Cancelled:
        return "cancelled";
    case Outcome::NoAnswer:
        return "the module did not answer";
    case Outcome::OldModule:
        return "the module refused it";
    case Outcome::CommunicationError:
        return "the module did not ask for the next page";
    case Outcome::LinkLost:
        return "the port went away";
    // These outcomes get no words and fall through to the empty string below.
    case Outcome::Done:
    case Outcome::NoImages:
    case Outcome::TooLarge:
        break;
    }
    return {};
}

} // namespace

// The folder is stored with forward slashes, so that its spelling does not depend on the
// platform's separator.
void TrafficSaver::downloadBegins(const FlashDownloadJob& job) {
    log_.downloadBegins(QDir::fromNativeSeparators(job.source()).toStdString());
}

void TrafficSaver::downloadEnded(const FlashDownloadJob& job) {
    // A job that finished without an outcome counts as a lost link, so its note says "the port
    // went away". Only Done marks a download as completed.
    const auto outcome = job.outcome().value_or(download::Outcome::LinkLost);
    log_.downloadEnded(outcome == download::Outcome::Done, job.machine().pagesSent(),
                       stoppedWords(outcome));
}

// Reshapes what sent_ returns into the script writer's own types. Calling it has effects despite
// the const: the monitor's callback closes the log's open rows and refreshes the table.
WrittenScript TrafficSaver::scriptOf(Rows rows, bool header) const {
    const SentTraffic sent = sent_(rows);
    std::vector<ByteSpan> raw;
    for (const auto& [begin, end] : sent.raw)
        raw.push_back({begin, end});
    std::vector<DownloadNote> downloads;
    // Which page count goes into the note depends on whether the download has ended. With 40 pages
    // handed out and 38 sent, an ended one is noted with 40, one that has not ended with 38.
    for (const auto& [at, summary] : sent.downloads)
        downloads.push_back({at, summary.source, summary.pageCount,
                             summary.ended ? summary.pagesHandedOut : summary.pagesSent,
                             summary.completed, summary.stopped});
    // saveAsC() takes this way: it only parses the text again, so the lines on program, date and
    // port would serve nothing.
    if (!header)
        return writeCommandScript(sent.bytes, raw, {}, downloads);
    // Which program wrote it, when, and from which port: replay may need the same module.
    const QString text =
        QStringLiteral("Saved by the traffic monitor of velno-panel %1 on %2\nPort: %3")
            .arg(QCoreApplication::applicationVersion(),
                 QDateTime::currentDateTime().toString(Qt::ISODate),
                 link_.portName().isEmpty() ? QStringLiteral("(none)") : link_.portName());
    return writeCommandScript(sent.bytes, raw, text.toStdString(), downloads);
}

bool TrafficSaver::saveAsScript(const QString& path, Rows rows, Saved* saved) {
    const WrittenScript script = scriptOf(rows, true);
    // The counts are filled in before the write, so they are set even when the method returns
    // false; go by the result, not by them.
    if (saved)
        *saved = {script.commands, script.leftOut};
    return writeSaved(path, script.text);
}

// Goes from traffic to script text, from there to parsed steps and then to C, so a C save is built
// from the same commands as a script save. The file is written last: a failure in any earlier step
// leaves an existing file untouched.
bool TrafficSaver::saveAsC(const QString& path, Saved* saved) {
    const WrittenScript script = scriptOf(Rows::Session, false);
    if (saved)
        *saved = {script.commands, script.leftOut};
    const ParsedScript parsed = parseCommandScript(script.text, "traffic");
    if (!parsed.ok()) {
        lastSaveError_ = QString::fromStdString(parsed.error->text());
        return false;
    }
    // The function is named after the file, as velno export-c names it; a name the C file
    // cannot define is refused, never replaced by another.
    const std::string name = QFileInfo(path).completeBaseName().toStdString();
    // The dialog has already checked the name, but the monitor's own saveAsC() comes here without
    // a dialog, so the check is needed here as well.
    if (const auto refused = cNameRefusal(name)) {
        lastSaveError_ = QString::fromStdString(*refused);
        return false;
    }
    // A download's image ROM is built again from its folder and embedded.
    CExportFiles files;
    // The folder is read at the time of the save, not of the download. If its images have changed
    // since, the C file embeds the present ones; if it can't be loaded, the exporter gets the
    // reason through `error`.
    files.rom = [](const std::string& source, std::string& error) -> std::optional<EmbeddedRom> {
        RomSource rom = loadRomSource(std::filesystem::path(source));
        if (!rom.ok()) {
            error = rom.error;
            return std::nullopt;
        }
        // Both members are moved out, which is fine as the local source is not used again.
        return EmbeddedRom{std::move(rom.rom), std::move(rom.names)};
    };
    const CExport exported = exportScriptAsC(parsed.steps, name, "the traffic monitor", files);
    if (!exported.ok()) {
        lastSaveError_ = QString::fromStdString(exported.error);
        return false;
    }
    return writeSaved(path, exported.text);
}

bool TrafficSaver::saveLog(const QString& path) {
    // Rows still being filled are closed first, so the text ends with finished rows.
    log_.closeOpenRows();
    return writeSaved(path, log_.allText());
}

bool TrafficSaver::writeSaved(const QString& path, const std::string& text) {
    // The save dialog has asked before replacing a file; a link at the name is replaced, never
    // written through, and a failed write keeps the old file.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    // `bytes` only points into `text`, which must stay alive until this call returns. encodeName()
    // turns the path into the bytes the file system uses.
    const FileWriteResult written =
        writeFileSafely(QFile::encodeName(path).toStdString(), bytes, ExistingTarget::Replace);
    // Assigned after a success too, so that the reason of an earlier failed save does not linger.
    lastSaveError_ = QString::fromStdString(written.message);
    return written.ok();
}

// A running capture is closed before anything else, so even a failed start leaves none running. An
// empty path stops there and counts as success.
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
        // Once open, the QFile owns the descriptor and closes it with itself; if opening fails, it
        // has to be closed by hand below. Unbuffered passes each write on at once, so captured
        // bytes do not wait in the program's memory.
        if (file.open(stream.fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle))
            return true;
        ::close(stream.fd);
        return false;
    };
    // Both files or neither: for `cap.bin` the second is `cap.bin.rx`, tried only once the first
    // is open. If either fails, both are closed, so that a capture never runs in one direction
    // only.
    if (!openNew(captureSent_, path) || !openNew(captureReceived_, path + QStringLiteral(".rx"))) {
        captureSent_.close();
        captureReceived_.close();
        return false;
    }
    return true;
}

void TrafficSaver::captureSent(const Bytes& bytes) {
    // The open file itself is the sign that a capture runs; without one the bytes are passed over,
    // so the monitor can call this for every write.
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
