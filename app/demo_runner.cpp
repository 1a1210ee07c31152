/*
 * Each start builds a fresh job, relays its signals as the runner's own and hands it to the line
 * owner; a QPointer to the latest job serves stop and running.
 */
#include "app/demo_runner.h"

#include "serial/demonstration_job.h"
#include "serial/line_owner.h"

namespace velno {

DemoRunner::DemoRunner(LineOwner& line, RandomSource& random, QObject* parent)
    : QObject(parent), line_(line), random_(random) {}

DemoRunner::~DemoRunner() {
    if (job_) {
        // Disconnecting first keeps a finish reported during the cancel from emitting on a runner
        // being destroyed.
        disconnect(job_, nullptr, this, nullptr);
        job_->cancel();
    }
}

bool DemoRunner::running() const {
    return job_ && job_->running();
}

bool DemoRunner::start(DemoKind kind) {
    if (running())
        return false;
    auto* job = new DemonstrationJob(kind, random_);
    connect(job, &LineJob::started, this, [this, kind] { emit started(kind); });
    connect(job, &LineJob::progress, this, &DemoRunner::progress);
    connect(job, &LineJob::finished, this, [this](JobEnd end, const QString& message) {
        emit finished(end == JobEnd::Done, end == JobEnd::Cancelled ? QString() : message);
    });
    // Stored before the line owner gets the job, so a slot called during that start can already
    // stop it.
    job_ = job;
    return line_.start(job).running();
}

void DemoRunner::stop() {
    if (job_)
        job_->cancel();
}

} // namespace velno
