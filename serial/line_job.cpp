/*
 * Holds a job's end, message and deadline, and passes writes and timer changes on to the owner.
 * The owner sets owner_ and running_ when it starts the job and then calls the handlers; finish()
 * records the end and reports it back. now() and bounds() dereference owner_, so they can be used
 * only once the owner has taken the job.
 */
#include "serial/line_job.h"

#include "serial/line_owner.h"

#include <QCoreApplication>

namespace velno {

QString jobName(JobKind kind) {
    switch (kind) {
    case JobKind::ReplyWait:
        return QCoreApplication::translate("velno::LineJob", "reply wait");
    case JobKind::GetId:
        return QStringLiteral("GetID");
    case JobKind::ReadBufferFree:
        return QStringLiteral("Read Buffer Free");
    case JobKind::RoundTrip:
        return QCoreApplication::translate("velno::LineJob", "round trip");
    case JobKind::BaudChange:
        return QCoreApplication::translate("velno::LineJob", "baud change");
    case JobKind::DirectPrint:
        return QCoreApplication::translate("velno::LineJob", "direct print");
    case JobKind::Demonstration:
        return QCoreApplication::translate("velno::LineJob", "demonstration");
    case JobKind::FlashDownload:
        return QCoreApplication::translate("velno::LineJob", "flash download");
    case JobKind::RateSearch:
        return QCoreApplication::translate("velno::LineJob", "rate search");
    }
    // Reached only by a value outside the enumeration, since each kind returns above.
    return QCoreApplication::translate("velno::LineJob", "exchange");
}

LineJob::LineJob(JobKind kind, QObject* parent) : QObject(parent), kind_(kind) {
    qRegisterMetaType<velno::JobEnd>();
    qRegisterMetaType<velno::JobKind>();
}

LineJob::~LineJob() = default;

void LineJob::cancel() {
    if (running_)
        onCancel();
}

void LineJob::onCancel() {
    finish(JobEnd::Cancelled, tr("%1 stopped").arg(name()));
}

void LineJob::onLineLost(JobEnd why, const QString& text) {
    finish(why, text);
}

LineJob::TimePoint LineJob::now() const {
    return owner_->clock().now();
}

const LineBounds& LineJob::bounds() const {
    return owner_->bounds();
}

bool LineJob::write(const Bytes& bytes) {
    if (!running_)
        return false;
    return owner_->writeForJob(this, bytes);
}

void LineJob::setDeadline(std::chrono::nanoseconds fromNow) {
    // A negative wait becomes zero, so -5 ms is due at once; the upper limit keeps the sum within
    // the clock's range.
    setDeadlineAt(now() + std::chrono::duration_cast<TimePoint::duration>(
                              std::clamp<std::chrono::nanoseconds>(
                                  fromNow, std::chrono::nanoseconds::zero(), kFarthestDeadline)));
}

void LineJob::setDeadlineAt(TimePoint due) {
    deadline_ = due;
    if (running_)
        owner_->armDeadline();
}

void LineJob::clearDeadline() {
    deadline_.reset();
    if (running_)
        owner_->armDeadline();
}

void LineJob::finish(JobEnd end, const QString& message) {
    // The first end wins: a handler that finishes again after a failed write changes nothing.
    if (end_)
        return;
    end_ = end;
    message_ = message;
    deadline_.reset();
    // Saved before it is cleared, because the owner frees the line and emits jobFinished only for
    // a job that ran, not for a refused one.
    const bool wasRunning = running_;
    running_ = false;
    // The owner is idle first; everyone hears of the end later, from its notice.
    if (owner_)
        owner_->jobEnded(this, wasRunning);
    else
        emit finished(end, message);
}

} // namespace velno
