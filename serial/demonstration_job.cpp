#include "serial/demonstration_job.h"

#include "demos/demo_pacing.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "serial/timer_arm.h"

#include <chrono>

namespace velno {

DemonstrationJob::DemonstrationJob(DemoKind kind, RandomSource& random)
    : LineJob(JobKind::Demonstration), kind_(kind), random_(random) {
    pause_.setSingleShot(true);
    pause_.setTimerType(Qt::PreciseTimer);
    connect(&pause_, &QTimer::timeout, this, &DemonstrationJob::sendNextCycle);
}

DemonstrationJob::~DemonstrationJob() = default;

int DemonstrationJob::cyclesDone() const {
    // The run exists only from begin() on; a job still waiting to start reports 0.
    return run_ ? run_->cyclesDone() : 0;
}

int DemonstrationJob::cycleCount() const {
    return run_ ? run_->cycleCount() : 0;
}

void DemonstrationJob::begin() {
    run_ = std::make_unique<DemoRun>(kind_, random_);
    if (!write(run_->clearPacket()))
        return;
    // No pause after the clear packet: the first cycle follows at once.
    sendNextCycle();
}

void DemonstrationJob::sendNextCycle() {
    if (!running())
        return;
    const std::optional<DemoCycle> cycle = run_->nextCycle();
    if (!cycle) {
        finish(JobEnd::Done);
        return;
    }
    for (const Bytes& packet : cycle->packets)
        if (!write(packet))
            return;
    emit progress(run_->cycleCount(), run_->cyclesDone());
    // The pause depends on this cycle's size and the line's rate, so it is worked out anew after
    // each cycle.
    const auto pause = pauseAfterCycle(cycle->byteCount(), line().link().lineSettings().baud);
    armTimer(pause_, pause);
}

void DemonstrationJob::onCancel() {
    pause_.stop();
    finish(JobEnd::Cancelled);
}

void DemonstrationJob::onLineLost(JobEnd why, const QString& text) {
    pause_.stop();
    finish(why, why == JobEnd::Shutdown ? text : tr("Demonstration stopped: %1").arg(text));
}

} // namespace velno
