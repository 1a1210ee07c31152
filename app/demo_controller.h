#pragma once

#include "demos/demo_run.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <vector>

class QPushButton;

namespace velno {

class DemoRunner;

// Connects the demonstration buttons of a page to the runner. While a demonstration runs, the
// line owner refuses every other send and the pages disable their sending controls; the page's
// Stop button, enabled only then, ends it after the current cycle.
class DemoController : public QObject {
    Q_OBJECT

public:
    explicit DemoController(DemoRunner& runner, QObject* parent = nullptr);

    // A group of demonstration buttons on one page, in order, with their kinds. A Stop button is
    // added to the page under the last button, sized as every Stop and Cancel. Returns the Stop
    // button.
    QPushButton* addGroup(const std::vector<std::pair<QPushButton*, DemoKind>>& buttons,
                          const QString& stopName);

signals:
    // The running demonstration's progress for the status line: "Line Graphic Demo: cycle 12 of
    // 201, 5%, about 40 s left"; a run that ends early says how far it got: "Line Graphic Demo:
    // stopped at cycle 153 of 201".
    void statusMessage(const QString& text);

private:
    void onStarted();
    void onProgress(int total, int done);
    void onFinished(bool completed, const QString& message);

    DemoRunner& runner_;
    std::vector<QPushButton*> stopButtons_;
    QPushButton* activeStop_ = nullptr;
    QString activeCaption_; // the caption of the button that started the run
    QElapsedTimer runClock_;
    bool running_ = false; // between started and finished: a refused press never started
    int total_ = 0;        // the last progress told
    int done_ = 0;
};

} // namespace velno
