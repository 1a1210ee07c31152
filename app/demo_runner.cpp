#include "app/demo_runner.h"

#include "demos/demo_pacing.h"
#include "serial/serial_link.h"

#include <chrono>

namespace velno {

DemoRunner::DemoRunner(SerialLink& link, RandomSource& random, QObject* parent)
    : QObject(parent), link_(link), random_(random) {
    pause_.setSingleShot(true);
    pause_.setTimerType(Qt::PreciseTimer);
    connect(&pause_, &QTimer::timeout, this, &DemoRunner::sendNextCycle);
}

DemoRunner::~DemoRunner() = default;

bool DemoRunner::start(DemoKind kind) {
    if (running())
        return false;
    run_ = std::make_unique<DemoRun>(kind, random_);
    emit started(kind);
    if (!link_.write(run_->clearPacket())) {
        finish(false);
        return true;
    }
    // No pause after the clear packet: the first cycle follows at once.
    sendNextCycle();
    return true;
}

void DemoRunner::stop() {
    if (running())
        finish(false);
}

void DemoRunner::sendNextCycle() {
    if (!run_)
        return;
    const std::optional<DemoCycle> cycle = run_->nextCycle();
    if (!cycle) {
        finish(true);
        return;
    }
    for (const Bytes& packet : cycle->packets) {
        if (!link_.write(packet)) {
            finish(false);
            return;
        }
    }
    const auto pause = pauseAfterCycle(cycle->byteCount(), link_.lineSettings().baud);
    pause_.start(std::chrono::duration_cast<std::chrono::milliseconds>(
        pause + std::chrono::microseconds(999)));
}

void DemoRunner::finish(bool completed) {
    pause_.stop();
    run_.reset();
    emit finished(completed);
}

} // namespace velno
