#pragma once

#include "protocol/bytes.h"
#include "serial/line_clock.h"
#include "serial/line_job.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

namespace velno {

class SerialLink;

// What start() tells of a job: it runs, or it has ended already (refused, or ended inside its
// own start: nothing to do, a write that failed), with its end and message. Either way the job's
// `finished` follows once, through the owner's notice.
struct JobStart {
    std::optional<JobEnd> ended; // empty while the job runs
    QString message;             // the ended job's message

    bool running() const { return !ended.has_value(); }
    bool refused() const { return ended == JobEnd::Refused; }
};

// The one owner of the serial line: every byte the panel sends and every answer it waits for
// goes through here. Plain command packets are one-shot sends; everything that waits or streams
// is a LineJob, and one job runs at a time. While it runs, every other send and job is refused
// with a reason ("busy: flash download running") told to problem() and to the caller, never
// silently, so nothing is ever interleaved with the job's bytes.
//
// Closing, switching or reopening the port through the owner, or the port failing, ends the
// running job at once with its own message; shutdown() ends it for the program's end and closes
// the port without writing another byte. Deadlines come from an injectable clock and bounds.
//
// A job's end is told once, after the owner is idle: the owner clears the job and stops its
// deadline at once; the notice comes later from the event loop, never from inside a read, a
// write, a deadline or a start: busyChanged(false), then jobFinished, then the job's own
// `finished`. So whoever hears of the end finds the line idle and may start the next job.
//
// Needs Qt Core only: a command-line program runs the same jobs from a QCoreApplication.
class LineOwner : public QObject {
    Q_OBJECT

public:
    explicit LineOwner(SerialLink& link, QObject* parent = nullptr);
    ~LineOwner() override;

    SerialLink& link() const { return link_; }

    // nullptr goes back to the steady clock. The clock must outlive the owner or be reset.
    void setClock(LineClock* clock);
    LineClock& clock() const;
    // Each bound is taken within 0 .. kFarthestDeadline.
    void setBounds(LineBounds bounds);
    const LineBounds& bounds() const { return bounds_; }

    // --- one job at a time ---
    bool busy() const { return job_ != nullptr; }
    LineJob* job() const { return job_; }
    // "busy: flash download running"; empty when idle.
    QString busyText() const;

    // True when no job runs; otherwise false, with the refusal told to problem() as for a send.
    bool available();

    // A one-shot command packet, in one write. False (nothing sent) while a job runs, when the
    // port is not open or the write failed; the reason goes to problem().
    bool send(const Bytes& packet);

    // Takes `job` (the owner deletes it after its end has been told) and begins it. Tells whether
    // it runs or has ended already: refused (JobEnd::Refused, its message the reason, which also
    // goes to problem()) because another job runs or the port is not open, or ended inside its
    // own start. The job's `finished` comes later in both cases, never inside start().
    JobStart start(LineJob* job);
    // Stops the running job the way the operator's Stop or Cancel does.
    void cancel();

    // --- the port; each ends the running job first ---
    // Opens `portName` at `settings` (the current settings when empty).
    bool open(const QString& portName, const QString& settings = {});
    // Opens the port again under the same or another name, at the current settings.
    bool reopen(const QString& portName);
    // Opens `portName` for listening only, at the current line settings: the running job ends,
    // and nothing can be written to the port (PortAccess::ListenOnly) until it is opened again.
    bool listen(const QString& portName);
    void close();
    // The program ends: the job ends without another byte written, and the port is closed.
    void shutdown();

    // True while the owner runs a job's code: its start, a read, a write, a deadline, a cancel,
    // the line's loss. Nobody else's code runs meanwhile: the job's end is told afterwards.
    bool insideHandler() const { return handlerDepth_ > 0; }

    // --- the answers ---
    // The bytes of the last successful reply wait (WaitForReply, GetID, Read Buffer Free).
    const Bytes& ReplyData() const { return replyData_; }
    void setReplyData(Bytes bytes) { replyData_ = std::move(bytes); }

signals:
    // true when a job starts; false in the notice of its end, before anyone else hears of it.
    void busyChanged(bool busy);
    void jobStarted(velno::LineJob* job);
    // In the notice of a job's end, after busyChanged(false) and before the job's own
    // `finished`; the job is still valid during the emission. Not told of a refused job.
    void jobFinished(velno::LineJob* job);
    // Refusals and failures: one sentence for the status line.
    void problem(const QString& text);

private:
    friend class LineJob;

    bool writeForJob(LineJob* job, const Bytes& bytes);
    // The job has ended: the owner is idle at once, the end is told from the event loop.
    void jobEnded(LineJob* job, bool wasRunning);
    void tellEnd(QPointer<LineJob> job, bool wasRunning);
    struct InHandler;
    void endJob(JobEnd why, const QString& text);
    void armDeadline();
    void checkDeadline();
    void onReadyRead();
    void onPortFailed(const QString& text);

    SerialLink& link_;
    LineClock steadyClock_;
    QPointer<LineClock> clock_;
    LineBounds bounds_;
    LineJob* job_ = nullptr;
    bool toldBusy_ = false; // what busyChanged said last
    int handlerDepth_ = 0;
    QTimer deadline_;
    Bytes replyData_;
};

} // namespace velno
