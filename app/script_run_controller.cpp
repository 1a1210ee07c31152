#include "app/script_run_controller.h"

#include "cli/port_job.h"
#include "cli/script_steps.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include <sstream>

namespace velno {

ScriptRunController::ScriptRunController(LineOwner& line, QWidget* lockRoot, QObject* parent)
    : QObject(parent), line_(line), lockRoot_(lockRoot) {
    menu_ = new QMenu(tr("&Script"));
    menu_->setObjectName(QStringLiteral("scriptMenu"));
    run_ = menu_->addAction(tr("Run script…"), this, &ScriptRunController::chooseAndRun);
    run_->setObjectName(QStringLiteral("actionRunScript"));
    stop_ = menu_->addAction(tr("Stop script"), this, &ScriptRunController::stop);
    stop_->setObjectName(QStringLiteral("actionStopScript"));
    stop_->setEnabled(false);
}

ScriptRunController::~ScriptRunController() {
    if (job_)
        job_->disconnect(this);
    delete menu_;
}

void ScriptRunController::chooseAndRun() {
    const QString path = QFileDialog::getOpenFileName(
        lockRoot_ ? lockRoot_->window() : nullptr, tr("Run script"), QString(),
        tr("Command scripts (*.velno *.txt);;All files (*)"));
    if (!path.isEmpty())
        runScript(path);
}

bool ScriptRunController::runScript(const QString& path) {
    if (job_ || line_.busy()) {
        emit message(tr("Run script: another job has the line; try again when it has ended"));
        return false;
    }
    if (!line_.link().isOpen()) {
        emit message(tr("Run script: not started, the port is not open"));
        return false;
    }
    std::ostringstream out;
    std::ostringstream err;
    auto steps = prepareScript(path, out, err);
    if (!steps) {
        emit problem(QString::fromStdString(err.str()).trimmed());
        return false;
    }
    name_ = QFileInfo(path).fileName();
    JobSettings settings;
    job_ = std::make_unique<PortJob>(line_, settings, std::move(*steps));
    connect(job_.get(), &PortJob::stepStarted, this, [this](int index, int count) {
        emit message(tr("Script %1: step %2 of %3").arg(name_).arg(index).arg(count));
    });
    connect(job_.get(), &PortJob::downloadProgress, this, [this](int pages, int count) {
        emit message(tr("Script %1: download, page %2 of %3").arg(name_).arg(pages).arg(count));
    });
    connect(job_.get(), &PortJob::jobFinished, this, &ScriptRunController::onJobFinished,
            Qt::QueuedConnection);
    lock_.engage(lockRoot_, {});
    run_->setEnabled(false);
    stop_->setEnabled(true);
    job_->start();
    return true;
}

void ScriptRunController::stop() {
    if (!job_)
        return;
    stopRequested_ = true;
    job_->stop();
}

void ScriptRunController::onJobFinished() {
    if (!job_)
        return;
    const bool completed = job_->outcome() == job::Outcome::Done;
    const QString failure = job_->failure();
    const bool stopping = stopRequested_;
    stopRequested_ = false;
    job_.reset();
    lock_.release();
    run_->setEnabled(true);
    stop_->setEnabled(false);
    if (completed)
        emit message(tr("Script %1: done").arg(name_));
    else
        emit message(tr("Script %1: ended: %2").arg(name_, failure));
    if (!completed && !stopping)
        emit problem(tr("%1: %2").arg(name_, failure));
    emit finished(completed);
}

} // namespace velno
