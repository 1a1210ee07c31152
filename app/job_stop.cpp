/*
 * Keeps jobs as pairs of callbacks and turns them into one enabled state for the action and its
 * buttons. No running state is stored: update() asks the callbacks afresh, prompted here by a
 * watched cancel button's change, otherwise by a caller. Escape and the buttons both trigger the
 * action, which leads to stop().
 */
#include "app/job_stop.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace velno {

JobStop::JobStop(QWidget* window, QObject* parent) : QObject(parent) {
    action_ = new QAction(tr("Stop"), window);
    action_->setObjectName(QStringLiteral("actionStopJob"));
    action_->setShortcut(QKeySequence(Qt::Key_Escape));
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setToolTip(tr("Stop the demonstration, script or download that runs"));
    action_->setEnabled(false);
    // The shortcut works only once the action is added to a widget.
    window->addAction(action_);
    connect(action_, &QAction::triggered, this, [this] { stop(); });
}

void JobStop::addJob(std::function<bool()> running, std::function<void()> stop) {
    jobs_.push_back({std::move(running), std::move(stop)});
    update();
}

void JobStop::addJobStoppedBy(QAbstractButton* cancel) {
    // The callbacks may outlive the button; once it is destroyed the job counts as not running.
    const QPointer<QAbstractButton> held(cancel);
    addJob([held] { return held && held->isEnabled(); },
           [held] {
               if (held)
                   held->click();
           });
    cancel->installEventFilter(this);
}

bool JobStop::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends this after the state has changed, so update() reads the new one.
    if (event->type() == QEvent::EnabledChange)
        update();
    return QObject::eventFilter(watched, event);
}

void JobStop::addButton(QAbstractButton* button) {
    buttons_.append(button);
    button->setEnabled(action_->isEnabled());
    connect(button, &QAbstractButton::clicked, action_, &QAction::trigger);
}

void JobStop::update() {
    bool any = false;
    // Kinds after the first running one are not asked.
    for (const Job& job : jobs_)
        any = any || job.running();
    action_->setEnabled(any);
    for (const QPointer<QAbstractButton>& button : buttons_)
        if (button)
            button->setEnabled(any);
}

bool JobStop::stop() {
    for (const Job& job : jobs_) {
        if (job.running()) {
            job.stop();
            update();
            return true;
        }
    }
    return false;
}

} // namespace velno
