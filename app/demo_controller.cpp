#include "app/demo_controller.h"

#include "app/demo_runner.h"
#include "app/twips.h"

#include <QPushButton>

#include <utility>

namespace velno {

namespace {
// The size of every Stop and Cancel button.
constexpr int kStopWidthTwips = 1095;
constexpr int kStopHeightTwips = 345;
} // namespace

DemoController::DemoController(DemoRunner& runner, QObject* parent)
    : QObject(parent), runner_(runner) {
    connect(&runner_, &DemoRunner::started, this, &DemoController::onStarted);
    connect(&runner_, &DemoRunner::progress, this, &DemoController::onProgress);
    connect(&runner_, &DemoRunner::finished, this, &DemoController::onFinished);
}

QPushButton* DemoController::addGroup(const std::vector<std::pair<QPushButton*, DemoKind>>& buttons,
                                      const QString& stopName) {
    QPushButton* last = buttons.back().first;
    auto* stop = new QPushButton(tr("Stop"), last->parentWidget());
    stop->setObjectName(stopName);
    stop->setToolTip(tr("Stop the demonstration after the current figure or text"));
    // Under the last button it stops, at its left edge, sized as the BMP page's Cancel: the
    // same place and look on every page.
    const QRect at = last->geometry();
    placeTwips(stop, 0, 0, kStopWidthTwips, kStopHeightTwips);
    stop->move(at.left(), at.bottom() + 1 + at.height() / 3);
    stop->setEnabled(false);
    stop->show();
    stopButtons_.push_back(stop);

    for (const auto& [button, kind] : buttons) {
        connect(button, &QPushButton::clicked, this, [this, kind = kind, stop, button = button] {
            if (runner_.running())
                return;
            activeStop_ = stop;
            activeCaption_ = button->text();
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
    runClock_.start();
    running_ = true;
    total_ = 0;
    done_ = 0;
}

void DemoController::onProgress(int total, int done) {
    if (total <= 0 || done <= 0)
        return;
    total_ = total;
    done_ = done;
    QString text = tr("%1: cycle %2 of %3, %4%")
                       .arg(activeCaption_)
                       .arg(done)
                       .arg(total)
                       .arg(100 * done / total);
    if (done < total && runClock_.isValid()) {
        const qint64 left = runClock_.elapsed() * (total - done) / done / 1000 + 1;
        text += tr(", about %1 s left").arg(left);
    }
    emit statusMessage(text);
}

void DemoController::onFinished(bool completed, const QString& message) {
    if (activeStop_)
        activeStop_->setEnabled(false);
    activeStop_ = nullptr;
    const bool wasRunning = std::exchange(running_, false);
    if (completed || !wasRunning)
        return;
    // The progress and its time left no longer hold: say where the run ended, and why when it
    // was not the operator's Stop.
    QString text =
        done_ > 0 ? tr("%1: stopped at cycle %2 of %3").arg(activeCaption_).arg(done_).arg(total_)
                  : tr("%1: stopped before its first cycle").arg(activeCaption_);
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    emit statusMessage(text);
}

} // namespace velno
