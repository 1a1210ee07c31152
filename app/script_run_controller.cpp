/*
 * Takes a command script through two phases: a background task turns the file into steps, then a
 * StepRunner sends them on the shared line. runScript() checks the line, locks the controls and
 * starts the task; prepared() receives its result on the GUI thread and either reports the error
 * or starts the runner; onRunEnded() clears up. preparing_ and runner_ together say which phase is
 * on, and generation_ tells a wanted result from one that was stopped. Each accepted script emits
 * started(), and the paths that end it release the controls before they emit finished().
 */
#include "app/script_run_controller.h"

#include "app/background_pool.h"
#include "script/script_steps.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "serial/step_runner.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenu>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>
#include <new>
#include <optional>
#include <sstream>
#include <vector>

namespace velno {

// What the preparation hands back to the GUI thread.
struct ScriptRunController::Prepared {
    // Empty means the preparation failed; prepared() decides by this alone, not by the error text.
    std::optional<StepList> steps;
    QString error; // what the preparation told, when it has no steps
};

ScriptRunController::ScriptRunController(LineOwner& line, QWidget* lockRoot, QObject* parent)
    : QObject(parent), line_(line), lockRoot_(lockRoot) {
    // Made without a parent, so no widget deletes it; the destructor does.
    menu_ = new QMenu(tr("&Script"));
    menu_->setObjectName(QStringLiteral("scriptMenu"));
    run_ = menu_->addAction(tr("Run script…"), this, &ScriptRunController::chooseAndRun);
    run_->setObjectName(QStringLiteral("actionRunScript"));
    pace_ = menu_->addAction(tr("Pace to the module's receive buffer"));
    pace_->setObjectName(QStringLiteral("actionPaceScript"));
    pace_->setCheckable(true);
    pace_->setToolTip(tr("Send no more than the module's receive buffer has room for: Read Buffer "
                         "Free is asked whenever the bytes sent reach the room it answered"));
    stop_ = menu_->addAction(tr("Stop script"), this, &ScriptRunController::stop);
    stop_->setObjectName(QStringLiteral("actionStopScript"));
    stop_->setEnabled(false);
}

// The runner is a member and outlives this body, while name_, declared after it, is destroyed
// before it. The progress slots read name_, so the connections are cut first.
ScriptRunController::~ScriptRunController() {
    if (runner_)
        runner_->disconnect(this);
    delete menu_;
}

void ScriptRunController::chooseAndRun() {
    const QString path = QFileDialog::getOpenFileName(
        lockRoot_ ? lockRoot_->window() : nullptr, tr("Run script"), QString(),
        tr("Command scripts (*.velno *.txt);;All files (*)"));
    // A cancelled dialog returns an empty path. The line may have changed while the dialog was
    // open, so runScript() makes its own checks.
    if (!path.isEmpty())
        runScript(path);
}

bool ScriptRunController::runScript(const QString& path) {
    if (running() || line_.busy()) {
        emit message(tr("Run script: another job has the line; try again when it has ended"));
        return false;
    }
    if (!line_.link().isOpen()) {
        emit message(tr("Run script: not started, the port is not open"));
        return false;
    }
    name_ = QFileInfo(path).fileName();
    // From here running() is true, so a second runScript() is refused before anything else is
    // touched.
    preparing_ = true;
    stopRequested_ = false;
    lock_.engage(lockRoot_, keepEnabled_);
    run_->setEnabled(false);
    stop_->setEnabled(true);
    // The script is read, its pictures read and its image ROMs built away from the GUI thread.
    const quint64 generation = ++generation_;
    // The number is captured by value below. Example: the first script gets 1, stopping it makes
    // generation_ 2, and a second script gets 3. When the first result arrives late, preparing_ is
    // true again, but 1 differs from 3 and the result is dropped.
    auto* watcher = new QFutureWatcher<Prepared>(this);
    // Connected before setFuture(), so that even a task that ends at once is reported.
    connect(watcher, &QFutureWatcher<Prepared>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation == generation_ && preparing_)
            prepared(watcher->future().takeResult());
    });
    // The task holds its own copy of the path and nothing of the controller, so it can go on after
    // a stop.
    watcher->setFuture(
        QtConcurrent::run(&backgroundPool(), [file = std::filesystem::path(path.toStdString())] {
            std::ostringstream out;
            std::ostringstream err;
            Prepared result;
            try {
                result.steps = prepareScript(file, out, err);
            } catch (const std::bad_alloc&) {
                // Running out of memory becomes an ordinary failure with a text of its own,
                // reported like a script error.
                result.steps.reset();
                err << QCoreApplication::translate("ScriptRunController",
                                                   "the script needs more memory than is left")
                           .toStdString();
            }
            if (!result.steps)
                result.error = QString::fromStdString(err.str()).trimmed();
            return result;
        }));
    emit started();
    return true;
}

void ScriptRunController::prepared(Prepared result) {
    preparing_ = false;
    // The controls come back before the signals, so their slots already find running() false.
    if (!result.steps) {
        releaseControls();
        emit problem(result.error);
        emit finished(false);
        return;
    }
    // Whatever took the line meanwhile refuses the first step, and the run ends with its reason.
    StepRunnerSettings settings;
    // Read only now: the pace can still be switched during the preparation, but not for a run
    // already started.
    settings.paceToBuffer = pace_->isChecked();
    runner_ = std::make_unique<StepRunner>(line_, settings, std::move(*result.steps));
    connect(runner_.get(), &StepRunner::stepStarted, this, [this](int index, int count) {
        emit message(tr("Script %1: step %2 of %3").arg(name_).arg(index).arg(count));
    });
    connect(runner_.get(), &StepRunner::downloadProgress, this, [this](int pages, int count) {
        emit message(tr("Script %1: download, page %2 of %3").arg(name_).arg(pages).arg(count));
    });
    // onRunEnded() destroys the runner. Queued, it runs after the runner's own code has returned;
    // a direct call would delete the object that is still emitting.
    connect(runner_.get(), &StepRunner::ended, this, &ScriptRunController::onRunEnded,
            Qt::QueuedConnection);
    runner_->start();
}

void ScriptRunController::stop() {
    // The background task is not interrupted; it works to its end and only its result is ignored.
    if (preparing_) {
        // Nothing was sent; what the preparation makes is dropped.
        ++generation_;
        preparing_ = false;
        releaseControls();
        emit message(tr("Script %1: ended: %2").arg(name_, tr("stopped")));
        emit finished(false);
        return;
    }
    if (!runner_)
        return;
    // Remembered so that onRunEnded() does not raise problem() for an end the operator asked for.
    // The controls stay locked until the runner reports that end.
    stopRequested_ = true;
    runner_->stop();
}

void ScriptRunController::onRunEnded() {
    if (!runner_)
        return;
    // Outcome and reason are copied out because runner_.reset() destroys their owner.
    const bool completed = runner_->outcome() == RunOutcome::Done;
    const QString failure = runner_->failure();
    const bool stopping = stopRequested_;
    stopRequested_ = false;
    runner_.reset();
    releaseControls();
    if (completed)
        emit message(tr("Script %1: done").arg(name_));
    else
        emit message(tr("Script %1: ended: %2").arg(name_, failure));
    // A stopped run is told by message() alone. If the last step was done before the stop took
    // hold, the run counts as completed.
    if (!completed && !stopping)
        emit problem(tr("%1: %2").arg(name_, failure));
    emit finished(completed);
}

void ScriptRunController::releaseControls() {
    lock_.release();
    // The menu's actions are no widgets below the lock's root, so the lock does not cover them and
    // they are switched by hand.
    run_->setEnabled(true);
    stop_->setEnabled(false);
}

} // namespace velno
