#pragma once

#include "app/send_lock.h"
#include "demos/demo_run.h"

#include <QObject>

#include <vector>

class QPushButton;

namespace velno {

class DemoRunner;

// Connects the demonstration buttons of a page to the runner. While a demonstration runs, every
// other control that sends is disabled, so no byte can slip between its packets; the page's
// Stop button, enabled only then, ends it after the current cycle.
class DemoController : public QObject {
    Q_OBJECT

public:
    // `lockRoot`: the widget whose sending controls are locked during a run (the window's
    // client area).
    DemoController(DemoRunner& runner, QWidget* lockRoot, QObject* parent = nullptr);

    // A group of demonstration buttons on one page, in order, with their kinds. A Stop button is
    // added to the page beside the last button: below it when the buttons are stacked, to its
    // right when they stand in a row. Returns the Stop button.
    QPushButton* addGroup(const std::vector<std::pair<QPushButton*, DemoKind>>& buttons,
                          const QString& stopName);

    // Controls that stay usable during a run besides the Stop buttons (Exit, for instance).
    void keepEnabled(QWidget* widget) { alwaysEnabled_.append(widget); }

private:
    void onStarted();
    void onFinished();

    DemoRunner& runner_;
    QWidget* lockRoot_;
    SendLock lock_;
    QList<QWidget*> alwaysEnabled_;
    std::vector<QPushButton*> stopButtons_;
    QPushButton* activeStop_ = nullptr;
};

} // namespace velno
