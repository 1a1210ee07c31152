#pragma once

#include "app/send_lock.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace velno {

class LineOwner;
class StepRunner;

// "Run script…": a command script read and prepared away from the GUI thread (its files read,
// its image ROMs built), then run step by step on the panel's line owner by the step runner.
// From the start of the preparation until the run has ended every sending control below
// `lockRoot` is disabled, also between two steps, and "Stop script" ends it (before its next
// step; a download between two pages). A step the line owner refuses ends the run with the
// reason, and the controls come back.
class ScriptRunController : public QObject {
    Q_OBJECT

public:
    ScriptRunController(LineOwner& line, QWidget* lockRoot, QObject* parent = nullptr);
    ~ScriptRunController() override;

    // The "Script" menu with "Run script…" and "Stop script".
    QMenu* menu() const { return menu_; }
    QAction* runAction() const { return run_; }
    QAction* stopAction() const { return stop_; }
    // Checked: the script's commands are paced to the module's receive buffer.
    QAction* paceAction() const { return pace_; }

    // Starts preparing the script at `path`; its run follows once it is ready. False, with the
    // reason told through `message`, when it cannot start (the line busy or closed, a run
    // already going); a script with an error or a missing file is told through `problem` once
    // its preparation has ended, and then `finished(false)` follows.
    bool runScript(const QString& path);
    // Controls below the lock's root that stay usable during a run (Stop, Exit).
    void keepEnabled(const QList<QWidget*>& widgets) { keepEnabled_ = widgets; }
    void stop();
    // From runScript() until `finished`: preparing or running.
    bool running() const { return preparing_ || runner_ != nullptr; }
    // The script is being read and prepared; nothing has been sent yet.
    bool preparing() const { return preparing_; }

signals:
    // Progress and outcome for the status line.
    void message(const QString& text);
    // A run has begun: from here until `finished` the script is running().
    void started();
    // A script that could not be read, or a run that failed: for a message box.
    void problem(const QString& text);
    void finished(bool completed);

private:
    struct Prepared;
    void chooseAndRun();
    void prepared(Prepared result);
    void onRunEnded();
    // The controls back as before the run.
    void releaseControls();

    LineOwner& line_;
    QWidget* lockRoot_;
    QMenu* menu_;
    QAction* run_;
    QAction* stop_;
    QAction* pace_;
    SendLock lock_;
    QList<QWidget*> keepEnabled_;
    std::unique_ptr<StepRunner> runner_;
    QString name_;
    bool preparing_ = false;
    quint64 generation_ = 0; // counts the preparations; a stopped one's result is dropped
    bool stopRequested_ = false;
};

} // namespace velno
