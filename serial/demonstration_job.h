#pragma once

#include "demos/demo_run.h"
#include "serial/line_job.h"

#include <QTimer>

#include <memory>

namespace velno {

class RandomSource;

// One press of a demonstration: the clear packet, then one cycle at a time with a timed pause
// after each, so the event loop runs and the processor rests meanwhile. cancel() ends the run
// after the cycle already sent; a run that is not stopped sends exactly the demonstration's bytes.
class DemonstrationJob : public LineJob {
    Q_OBJECT

public:
    DemonstrationJob(DemoKind kind, RandomSource& random);
    ~DemonstrationJob() override;

    DemoKind demoKind() const { return kind_; }
    // Every cycle was sent.
    bool completed() const { return ended() && end() == JobEnd::Done; }
    int cyclesDone() const;
    // The cycles of the whole demonstration, once it has begun.
    int cycleCount() const;

protected:
    void begin() override;
    void onCancel() override;
    void onLineLost(JobEnd why, const QString& text) override;

private:
    void sendNextCycle();
    void stopPausing();

    DemoKind kind_;
    RandomSource& random_;
    std::unique_ptr<DemoRun> run_;
    QTimer pause_;
};

} // namespace velno
