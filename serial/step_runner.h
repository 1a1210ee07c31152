#pragma once

#include "demos/panel_random.h"
#include "protocol/module_interface.h"
#include "script/script_steps.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velno {

class FlashDownloadJob;

// How a run of steps ended; velno's exit status is the worst of its runs.
enum class RunOutcome {
    Done = 0,
    Failed = 1,        // the module did not answer, an exchange failed or a step was refused
    BadInput = 2,      // the download refused its image ROM (none or too large)
    PortNotOpened = 3, // the port could not be opened
};

struct StepRunnerSettings {
    QString port;
    int baud = 19200;
    std::chrono::milliseconds timeout = module::kReplyBound;
    // The commands a script sends go no faster than the module's receive buffer takes them:
    // before the bytes sent since the last Read Buffer Free reach the space it answered (less
    // the next question's own bytes), the runner asks again and waits for the answer.
    bool paceToBuffer = false;
};

// The steps of a command script (or of one velno command) run on one port, one after the other,
// on the event loop as jobs of the port's line owner: velno runs several side by side in one
// thread, each with its own port and owner, and one failing ends only its own steps; the panel
// runs one on its own line owner.
//
// A step starts only once the end of the one before has been told to everyone, so every
// observer of a job's end finds the line idle. A step the owner refuses (another job took the
// line between two steps) ends the run with the owner's reason.
class StepRunner : public QObject {
    Q_OBJECT

public:
    // The runner opens settings.port itself and closes it at the end.
    StepRunner(StepRunnerSettings settings, StepList steps, QObject* parent = nullptr);
    // The runner works on a link that is open already and stays open (the panel's), through a line
    // owner of its own while it runs; settings.port and settings.baud are not used.
    StepRunner(SerialLink& link, StepRunnerSettings settings, StepList steps,
               QObject* parent = nullptr);
    // The runner works through the line owner of a link that is open already (the panel's, once it
    // has one), with the owner's bounds; settings.port and settings.baud are not used.
    StepRunner(LineOwner& owner, StepRunnerSettings settings, StepList steps,
               QObject* parent = nullptr);
    ~StepRunner() override;

    void start();
    // Ends the run before its next step (a download between two pages).
    void stop();

    const QString& port() const { return settings_.port; }
    bool finished() const { return finished_; }
    RunOutcome outcome() const { return outcome_; }
    // Why the job failed, in the panel's words where the panel has them.
    const QString& failure() const { return failure_; }
    qint64 elapsedMs() const { return elapsedMs_; }
    // The answers of the run's queries in their order, as `answer` told them.
    const QStringList& answers() const { return answers_; }
    // The settings the line runs at now (a script's baud step changes them).
    const LineSettings& lineSettings() const;
    // The line it runs on, for those who watch its traffic.
    const SerialLink& link() const { return link_; }

signals:
    // An answer to print on standard output.
    void answer(const QString& text);
    // A download's progress: pages sent of the page count.
    void downloadProgress(int pagesSent, int pageCount);
    // The line that the status label of the panel's download shows ("Download Done !").
    void downloadStatus(const QString& text);
    // A download's job is about to start on the line, for those who follow it page by page.
    void downloadJobStarted(velno::FlashDownloadJob* job);
    // What a fast download says about the rates: the module did not follow, or it may stay at
    // the fast rate.
    void rateNote(const QString& text);
    // Which step runs now, counted from 1.
    void stepStarted(int index, int count);
    // The run has ended: outcome() and failure() say how. Told once, from the event loop.
    void ended();

private:
    void connectOwner(LineOwner* external);
    void next();
    // The script's wait: on to the next step once the owner's clock has reached its end.
    void checkWait();
    void armWait();
    // Runs one step; true when it has ended already and the next may follow.
    bool run(const step::Step& step);
    void fail(RunOutcome outcome, const QString& why);
    void finish();
    // Closes its own port once what was handed to it has left, then reports the end.
    void closeWhenSent();
    void reportEnd();
    bool send(const Bytes& bytes);
    // A send step under paceToBuffer; true when all of it has gone out already.
    bool sendPaced(const Bytes& bytes);
    bool sendPacedOn();
    // Starts a job of the line owner; `ended` takes it once its end has been told, and the next
    // step follows from the event loop after that.
    void startJob(LineJob* lineJob, std::function<void(LineJob&)> ended);
    // A download's end: done, or the outcome and why not.
    using DownloadEnded = std::function<void(bool done, RunOutcome outcome, const QString& why)>;
    void startDownload(const step::Download& download, DownloadEnded ended);
    // download --fast from `start`: both ends to the fastest rate, GetID, the download, back.
    void fastDownload(const step::Download& download, int start, DownloadEnded ended);
    void switchBack(int start, bool done, RunOutcome outcome, const QString& why,
                    DownloadEnded ended);
    void jobEnded(LineJob* lineJob);

    StepRunnerSettings settings_;
    StepList steps_;
    StepList::Cursor nextStep_;
    std::unique_ptr<SerialLink> ownLink_; // the port the job opened itself
    SerialLink& link_;
    std::unique_ptr<LineOwner> ownOwner_; // an owner of the job's own
    LineOwner* owner_ = nullptr;
    QPointer<LineJob> current_;
    std::function<void(LineJob&)> jobEnded_;
    QTimer timer_; // the waits of a script
    std::optional<LineClock::TimePoint> waitUntil_;
    QElapsedTimer clock_;
    QTimer drainTimer_; // looks at the port's output until it has left, or the bound runs out
    QElapsedTimer drainClock_;
    qint64 drainBoundMs_ = 0;
    bool finished_ = false;
    bool stopping_ = false;
    RunOutcome outcome_ = RunOutcome::Done;
    QString failure_;
    QStringList answers_;
    qint64 elapsedMs_ = 0;
    Bytes paced_;                // the send step being paced
    std::size_t pacedAt_ = 0;    // how much of it has gone
    std::size_t bufferRoom_ = 0; // what may still be sent before the next Read Buffer Free
    std::size_t written_ = 0;    // bytes handed to the port, for the bound of the last drain
    PanelRandom random_;
};

} // namespace velno
