#pragma once

#include "protocol/bytes.h"
#include "serial/line_clock.h"
#include "serial/line_job.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace velno {

class SerialLink;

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

    // Takes `job` (the owner deletes it after it has ended) and begins it. False when it is
    // refused: another job runs or the port is not open. A refused job has ended (JobEnd::Refused,
    // its message the reason) before start() returns; the reason also goes to problem().
    bool start(LineJob* job);
    // Stops the running job the way the operator's Stop or Cancel does.
    void cancel();

    // --- the port; each ends the running job first ---
    // Opens `portName` at `settings` (the current settings when empty).
    bool open(const QString& portName, const QString& settings = {});
    // Opens the port again under the same or another name, at the current settings.
    bool reopen(const QString& portName);
    void close();
    // The program ends: the job ends without another byte written, and the port is closed.
    void shutdown();

    // --- the answers ---
    // The bytes of the last successful reply wait (WaitForReply, GetID, Read Buffer Free).
    const Bytes& ReplyData() const { return replyData_; }
    void setReplyData(Bytes bytes) { replyData_ = std::move(bytes); }

signals:
    void busyChanged(bool busy);
    void jobStarted(velno::LineJob* job);
    // Emitted after the job's own `finished`; the job is still valid during the emission.
    void jobFinished(velno::LineJob* job);
    // Refusals and failures: one sentence for the status line.
    void problem(const QString& text);

private:
    friend class LineJob;

    bool writeForJob(LineJob* job, const Bytes& bytes);
    void jobEnded(LineJob* job);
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
    QTimer deadline_;
    Bytes replyData_;
};

} // namespace velno
