#pragma once

#include "monitor/traffic_log.h"

#include <QFile>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QAction;
class QWidget;

namespace velno {

class FlashDownloadJob;
class SerialLink;
struct WrittenScript;

// The traffic monitor's saves: the log as text, the sent commands as a command script or as C
// calls of the firmware library, and the raw bytes both ways as they pass. Each file is written
// through the safe writer; a failed save leaves its reason, naming the file, in lastSaveError().
class TrafficSaver : public QObject {
    Q_OBJECT

public:
    // What a save writes: every row the monitor holds, or the rows chosen in it.
    enum class Rows { Session, Selection };
    // What a script or C save wrote: the steps, and the flash downloads it could not replay
    // (each named by a comment).
    struct Saved {
        int commands = 0;
        int leftOut = 0;
    };

    // `sent` gives the traffic to save as commands, of the whole session or of the rows chosen
    // in the monitor. The save dialogs and the boxes that tell of a failure open over `window`,
    // which also owns the saver.
    TrafficSaver(TrafficLog& log, SerialLink& link, std::function<SentTraffic(Rows)> sent,
                 QWidget* window);

    bool saveLog(const QString& path);
    // Writes the sent commands of `rows` as a command script that sends the same bytes again,
    // a completed download as a `download` step of its folder. False when the file could not be
    // written; `saved` tells what went in.
    bool saveAsScript(const QString& path, Rows rows, Saved* saved = nullptr);
    // The session's commands as C calls of the firmware library (see velno export-c).
    bool saveAsC(const QString& path, Saved* saved = nullptr);
    // Starts writing the raw bytes the panel sends to `path` and those it receives to
    // `path` + ".rx"; an empty path stops.
    bool captureRaw(const QString& path);
    // The bytes of the link, into the capture while one runs.
    void captureSent(const Bytes& bytes);
    void captureReceived(const Bytes& bytes);
    QString lastSaveError() const { return lastSaveError_; }
    // "12 commands saved to …", and the downloads left out.
    static QString savedText(const QString& path, const Saved& saved);

    // The line owner's flash downloads, so that a saved script downloads the same folder.
    void downloadBegins(const FlashDownloadJob& job);
    void downloadEnded(const FlashDownloadJob& job);

    // The monitor's actions: each asks where to save, saves, and tells how it went.
    void saveLogAsked();
    void saveAsScriptAsked();
    void saveSelectionAsScriptAsked();
    void saveAsCAsked();
    // "Capture raw…" turned on (asks for the file; `capture` is unchecked again when none is
    // chosen or it cannot be written) or off.
    void captureToggled(QAction* capture, bool on);

signals:
    // What was saved, for the status line ("Traffic log saved to …").
    void message(const QString& text);

private:
    // Writes a saved log or script through the safe writer; false with lastSaveError_ set.
    bool writeSaved(const QString& path, const std::string& text);
    // Asks where to save the sent traffic, saves it with `save`, and tells what went into
    // which file, or why nothing did. A file name `refusal` gives a reason for is told and
    // another one asked for.
    void saveSentAs(const QString& title, const QString& suggested, const QString& filter,
                    const std::function<bool(const QString&, Saved*)>& save,
                    const std::function<QString(const QString&)>& refusal = {});
    // The script of the sent traffic of `rows`, its downloads included; `header` names the
    // program, the date and the port in comments first.
    WrittenScript scriptOf(Rows rows, bool header) const;

    TrafficLog& log_;
    SerialLink& link_;
    std::function<SentTraffic(Rows)> sent_;
    QWidget* window_;
    QString lastSaveError_;
    QFile captureSent_;
    QFile captureReceived_;
};

} // namespace velno
