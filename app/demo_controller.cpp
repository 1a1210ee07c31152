#include "app/demo_controller.h"

#include "app/demo_runner.h"

#include <QPushButton>

namespace velno {

DemoController::DemoController(DemoRunner& runner, QObject* parent)
    : QObject(parent), runner_(runner) {
    connect(&runner_, &DemoRunner::started, this, &DemoController::onStarted);
    connect(&runner_, &DemoRunner::finished, this, &DemoController::onFinished);
}

QPushButton* DemoController::addGroup(const std::vector<std::pair<QPushButton*, DemoKind>>& buttons,
                                      const QString& stopName) {
    QPushButton* last = buttons.back().first;
    const bool stacked =
        buttons.size() > 1 && buttons[0].first->geometry().left() == last->geometry().left();
    auto* stop = new QPushButton(tr("Stop"), last->parentWidget());
    stop->setObjectName(stopName);
    stop->setToolTip(tr("Stop the demonstration after the current figure or text"));
    const QRect at = last->geometry();
    const int gap = at.height() / 3;
    const int narrow = std::max(at.width() / 2, 60);
    const bool roomToTheRight =
        at.right() + 1 + gap + narrow <= last->parentWidget()->width() - gap;
    if (stacked || !roomToTheRight)
        stop->setGeometry(at.left(), at.bottom() + 1 + gap, stacked ? at.width() : narrow,
                          at.height());
    else
        stop->setGeometry(at.right() + 1 + gap, at.top(), narrow, at.height());
    stop->setEnabled(false);
    stop->show();
    stopButtons_.push_back(stop);

    for (const auto& [button, kind] : buttons) {
        connect(button, &QPushButton::clicked, this, [this, kind = kind, stop] {
            if (runner_.running())
                return;
            activeStop_ = stop;
            runner_.start(kind);
        });
    }
    connect(stop, &QPushButton::clicked, &runner_, &DemoRunner::stop);
    return stop;
}

void DemoController::onStarted() {
    // The pages have locked their sending controls by now; the run's own Stop is the exception.
    if (activeStop_)
        activeStop_->setEnabled(true);
}

void DemoController::onFinished() {
    if (activeStop_)
        activeStop_->setEnabled(false);
    activeStop_ = nullptr;
}

} // namespace velno
