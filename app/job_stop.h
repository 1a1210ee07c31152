#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QWidget;

namespace velno {

// The window's one Stop: whatever job runs (a demonstration, a script, a download or its build)
// ends by it, from Escape on every page, from the screen panel's Stop and from the pages' own
// Stop buttons. It is enabled exactly while a job runs; Exit stops the job the same way before
// the window closes.
class JobStop : public QObject {
    Q_OBJECT

public:
    // The action's shortcut, Escape, works anywhere in `window`.
    explicit JobStop(QWidget* window, QObject* parent = nullptr);

    QAction* action() const { return action_; }

    // A kind of job: whether it runs, and how the operator's Stop ends it. Kinds are asked in the
    // order added; Stop ends the first that runs, so a job made of others (a script running a
    // download) is added before them.
    void addJob(std::function<bool()> running, std::function<void()> stop);
    // A job whose own control ends it: it runs while `cancel` is enabled, and Stop clicks it.
    void addJobStoppedBy(QAbstractButton* cancel);
    // `button` is enabled with the action and triggers it; it stays usable while the line is busy.
    void addButton(QAbstractButton* button);

    // Asks the kinds again whether one runs; called whenever a job may have begun or ended.
    void update();
    // Ends the running job, if any. False when none ran.
    bool stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Job {
        std::function<bool()> running;
        std::function<void()> stop;
    };
    QAction* action_;
    std::vector<Job> jobs_;
    QList<QPointer<QAbstractButton>> buttons_;
};

} // namespace velno
