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

class SerialLink;

// The traffic monitor's saves: the log as text, the sent commands as a command script or as C
// calls of the firmware library, and the raw bytes both ways as they pass. Each file is written
// through the safe writer; a failed save leaves its reason, naming the file, in lastSaveError().
class TrafficSaver : public QObject {
    Q_OBJECT

public:
    // `sent` gives the traffic to save as commands: that of the rows chosen in the monitor.
    // The save dialogs and the boxes that tell of a failure open over `window`, which also owns
    // the saver.
    TrafficSaver(TrafficLog& log, SerialLink& link, std::function<SentTraffic()> sent,
                 QWidget* window);

    bool saveLog(const QString& path);
    // Writes the sent commands as a command script that sends the same bytes again. `leftOut`
    // counts the flash downloads left out of it (each is named by a comment). False when the
    // file could not be written.
    bool saveAsScript(const QString& path, int* leftOut = nullptr);
    // The same commands as C calls of the firmware library (see velno export-c).
    bool saveAsC(const QString& path, int* leftOut = nullptr);
    // Starts writing the raw bytes the panel sends to `path` and those it receives to
    // `path` + ".rx"; an empty path stops.
    bool captureRaw(const QString& path);
    // The bytes of the link, into the capture while one runs.
    void captureSent(const Bytes& bytes);
    void captureReceived(const Bytes& bytes);
    QString lastSaveError() const { return lastSaveError_; }

    // The monitor's actions: each asks where to save, saves, and tells how it went.
    void saveLogAsked();
    void saveAsScriptAsked();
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
    // Asks where to save the sent traffic, saves it with `save`, and tells of a failure or of
    // downloads left out (`leftOutText`, a plural with %n).
    void saveSentAs(const QString& title, const QString& suggested, const QString& filter,
                    bool (TrafficSaver::*save)(const QString&, int*), const char* leftOutText);

    TrafficLog& log_;
    SerialLink& link_;
    std::function<SentTraffic()> sent_;
    QWidget* window_;
    QString lastSaveError_;
    QFile captureSent_;
    QFile captureReceived_;
};

} // namespace velno
