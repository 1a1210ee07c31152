#pragma once

#include "demos/demo_run.h"

#include <QObject>
#include <QPointer>

namespace velno {

class DemonstrationJob;
class LineOwner;
class RandomSource;

// Starts the demonstrations on the line owner, one press a job (DemonstrationJob), and tells
// when a run starts and ends. A stop request ends the run after the cycle already sent; a run
// that is not stopped sends exactly the demonstration's bytes.
class DemoRunner : public QObject {
    Q_OBJECT

public:
    DemoRunner(LineOwner& line, RandomSource& random, QObject* parent = nullptr);
    ~DemoRunner() override;

    bool running() const;
    // Starts a run; false (and nothing sent) when the line owner refuses it: a job runs already
    // or the port is not open.
    bool start(DemoKind kind);
    void stop();

signals:
    void started(velno::DemoKind kind);
    // After each cycle sent: `done` of `total` cycles.
    void progress(int total, int done);
    // `completed`: every cycle was sent; false when stopped, refused or when a write failed.
    // `message` tells why a run that did not complete ended (empty for a stop).
    void finished(bool completed, const QString& message);

private:
    LineOwner& line_;
    RandomSource& random_;
    QPointer<DemonstrationJob> job_;
};

} // namespace velno
