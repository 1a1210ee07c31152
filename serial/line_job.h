#pragma once

#include "protocol/bytes.h"
#include "serial/line_clock.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace velno {

class LineOwner;

// Every exchange with the module that waits for an answer or streams bytes.
enum class JobKind {
    ReplyWait,      // WaitForReply: N bytes of an answer
    GetId,          // "GetID"
    ReadBufferFree, // "Read Buffer Free"
    RoundTrip,      // "Measure round trip"
    BaudChange,     // the RS232 baud-rate options
    DirectPrint,    // "BMP Direct Print"
    Demonstration,  // the seven demonstration buttons
    FlashDownload,  // "Download BMP file"
    RateSearch,     // "Find the module's rate"
};

// How a job ended.
enum class JobEnd {
    Done,        // it did what it was started for
    NoAnswer,    // its deadline passed before the module answered
    Failed,      // the module answered wrongly, or the job could not do its work
    Cancelled,   // the operator stopped it
    PortClosed,  // the port was closed, switched or reopened under it
    PortFailed,  // the port failed (the far end vanished)
    WriteFailed, // a write was refused or short
    Shutdown,    // the program ends
    Refused,     // never started: another job was running or the port was not open
};

// "flash download", "GetID", …: the job's name in status texts.
QString jobName(JobKind kind);

// One exchange on the line, run by the LineOwner from the event loop: it never blocks and never
// spins an event loop of its own. A job is started with LineOwner::start(), which owns it from
// then on; observers connect to its signals before that. Whatever way it ends, `finished` is
// emitted exactly once, from the owner's notice of the end (never inside the owner's read,
// write, deadline or start), when the owner is idle already; the owner deletes the job after it.
//
// A job only writes through write(), which ends it at once when the write fails, and only
// waits through its deadline, measured on the owner's clock against the owner's bounds.
class LineJob : public QObject {
    Q_OBJECT

public:
    using TimePoint = LineClock::TimePoint;

    explicit LineJob(JobKind kind, QObject* parent = nullptr);
    ~LineJob() override;

    JobKind kind() const { return kind_; }
    QString name() const { return jobName(kind_); }
    bool running() const { return running_; }
    bool ended() const { return end_.has_value(); }
    // Valid once ended.
    JobEnd end() const { return end_.value_or(JobEnd::Done); }
    // One sentence for the status line; empty when there is nothing to say.
    QString message() const { return message_; }

    // The operator's Stop or Cancel: the job ends between two of its steps.
    void cancel();

signals:
    // The owner has taken the job; its first bytes follow at once.
    void started();
    // Where a long job stands (a progress bar): value of maximum.
    void progress(int maximum, int value);
    // Running commentary for a status area (the download's status label).
    void statusAppended(const QString& text);
    // The job's end, told by the owner's notice after busyChanged(false) and jobFinished.
    void finished(velno::JobEnd end, const QString& message);

protected:
    // The owner calls these while the job runs.
    virtual void begin() = 0;
    // New bytes are waiting in the link's receive buffer.
    virtual void onBytes() {}
    // The deadline set with setDeadline() has been reached.
    virtual void onDeadline() {}
    virtual void onCancel();
    // The line went away under the job: closed, switched, failed, a write failed, or the program
    // ends. Nothing may be written any more. The default ends the job with `text`.
    virtual void onLineLost(JobEnd why, const QString& text);

    LineOwner& line() const { return *owner_; }
    TimePoint now() const;
    const LineBounds& bounds() const;
    // Writes through the link. False when the write failed: the job has then ended already and
    // must return at once.
    bool write(const Bytes& bytes);
    void setDeadline(std::chrono::nanoseconds fromNow);
    void setDeadlineAt(TimePoint due);
    void clearDeadline();
    std::optional<TimePoint> deadline() const { return deadline_; }
    // Ends the job; later calls are ignored. The owner is idle at once; the end is told later.
    void finish(JobEnd end, const QString& message = {});

private:
    friend class LineOwner;

    JobKind kind_;
    LineOwner* owner_ = nullptr;
    bool running_ = false;
    std::optional<JobEnd> end_;
    QString message_;
    std::optional<TimePoint> deadline_;
};

} // namespace velno

Q_DECLARE_METATYPE(velno::JobEnd)
Q_DECLARE_METATYPE(velno::JobKind)
