#pragma once

#include "app/send_lock.h"

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace velno {

class LineOwner;
class PortJob;

// "Run script…": a command script read whole, then run step by step on the panel's line owner.
// While it runs every sending control below `lockRoot` is disabled, also between two steps, and
// "Stop script" ends it before its next step (a download between two pages).
class ScriptRunController : public QObject {
    Q_OBJECT

public:
    ScriptRunController(LineOwner& line, QWidget* lockRoot, QObject* parent = nullptr);
    ~ScriptRunController() override;

    // The "Script" menu with "Run script…" and "Stop script".
    QMenu* menu() const { return menu_; }
    QAction* runAction() const { return run_; }
    QAction* stopAction() const { return stop_; }

    // Runs the script at `path`; false, with the reason told through `message`, when it cannot
    // start (a script with an error, a missing file, the line busy or closed).
    bool runScript(const QString& path);
    void stop();
    bool running() const { return job_ != nullptr; }

signals:
    // Progress and outcome for the status line.
    void message(const QString& text);
    // A script that could not be read, or a run that failed: for a message box.
    void problem(const QString& text);
    void finished(bool completed);

private:
    void chooseAndRun();
    void onJobFinished();

    LineOwner& line_;
    QWidget* lockRoot_;
    QMenu* menu_;
    QAction* run_;
    QAction* stop_;
    SendLock lock_;
    std::unique_ptr<PortJob> job_;
    QString name_;
    bool stopRequested_ = false;
};

} // namespace velno
