#pragma once

#include "demos/demo_run.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace velno {

class RandomSource;
class SerialLink;

// Runs one press of a demonstration on the link: the clear packet, then one cycle at a time with
// a timed pause after each, so the window keeps painting and the processor rests meanwhile. A
// stop request ends the run after the cycle already sent; a run that is not stopped sends
// exactly the demonstration's bytes.
class DemoRunner : public QObject {
    Q_OBJECT

public:
    DemoRunner(SerialLink& link, RandomSource& random, QObject* parent = nullptr);
    ~DemoRunner() override;

    bool running() const { return run_ != nullptr; }
    // Starts a run; false (and nothing sent) when one is running already.
    bool start(DemoKind kind);
    void stop();

signals:
    void started(velno::DemoKind kind);
    // `completed`: every cycle was sent; false when stopped or when the link refused a write.
    void finished(bool completed);

private:
    void sendNextCycle();
    void finish(bool completed);

    SerialLink& link_;
    RandomSource& random_;
    std::unique_ptr<DemoRun> run_;
    QTimer pause_;
};

} // namespace velno
