#pragma once

#include "demos/demo_run.h"
#include "demos/panel_random.h"
#include "script/command_script.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace velno {

// What a job may ask of its port, everything read from disk beforehand.
namespace job {
// Ask for an answer: GetID (at least 3 bytes) or Read Buffer Free (2 bytes).
enum class Query { Id, FreeBuffer };
struct Ask {
    Query query;
};
// Flash an image ROM.
struct Download {
    Bytes rom;
    std::int32_t romTotalSize = 0;
};
// BMP Direct Print: the header and the file.
struct DirectPrint {
    Bytes wire;
};
struct Demo {
    DemoKind kind;
};
using Action = std::variant<ScriptSend, ScriptWait, ScriptBaud, Download, DirectPrint, Ask, Demo>;

struct Step {
    Step(Action a, int l = 0) : action(std::move(a)), line(l) {}
    Action action;
    int line = 0; // of the script that gave it; 0 for the command line
};

// How a job ended; the program's exit status is the worst of its jobs.
enum class Outcome {
    Done = 0,
    Failed = 1,        // the module did not answer or an exchange failed
    BadInput = 2,      // the download refused its image ROM (none or too large)
    PortNotOpened = 3, // the port could not be opened
};
} // namespace job

struct JobSettings {
    QString port;
    int baud = 19200;
    std::chrono::milliseconds timeout{2000};
};

// One port and the steps to run on it, one after the other, on the event loop through the port's
// line owner and its jobs: several run side by side in one thread, each with its own port and
// owner, and one failing ends only its own steps.
class PortJob : public QObject {
    Q_OBJECT

public:
    // The job opens settings.port itself and closes it at the end.
    PortJob(JobSettings settings, std::vector<job::Step> steps, QObject* parent = nullptr);
    // The job runs on a link that is open already and stays open (the panel's), through a line
    // owner of its own while it runs; settings.port and settings.baud are not used.
    PortJob(SerialLink& link, JobSettings settings, std::vector<job::Step> steps,
            QObject* parent = nullptr);
    // The job runs through the line owner of a link that is open already (the panel's, once it
    // has one), with the owner's bounds; settings.port and settings.baud are not used.
    PortJob(LineOwner& owner, JobSettings settings, std::vector<job::Step> steps,
            QObject* parent = nullptr);
    ~PortJob() override;

    void start();
    // Ends the job before its next step (a download between two pages).
    void stop();

    const QString& port() const { return settings_.port; }
    bool finished() const { return finished_; }
    job::Outcome outcome() const { return outcome_; }
    // Why the job failed, in the panel's words where the panel has them.
    const QString& failure() const { return failure_; }
    qint64 elapsedMs() const { return elapsedMs_; }

signals:
    // An answer to print on standard output.
    void answer(const QString& text);
    // A download's progress: pages sent of the page count.
    void downloadProgress(int pagesSent, int pageCount);
    // The line that the status label of the panel's download shows ("Download Done !").
    void downloadStatus(const QString& text);
    // Which step runs now, counted from 1.
    void stepStarted(int index, int count);
    void jobFinished();

private:
    void connectOwner(LineOwner* external);
    void next();
    // Runs one step; true when it has ended already and the next may follow.
    bool run(const job::Step& step);
    void fail(job::Outcome outcome, const QString& why);
    void finish();
    // Closes its own port once what was handed to it has left, then reports the end.
    void closeWhenSent();
    void reportEnd();
    bool send(const Bytes& bytes);
    // Starts a job of the line owner; `ended` takes it when it has finished.
    void startJob(LineJob* lineJob, std::function<void(LineJob&)> ended);

    JobSettings settings_;
    std::vector<job::Step> steps_;
    std::size_t nextStep_ = 0;
    std::unique_ptr<SerialLink> ownLink_; // the port the job opened itself
    SerialLink& link_;
    std::unique_ptr<LineOwner> ownOwner_; // an owner of the job's own
    LineOwner* owner_ = nullptr;
    QPointer<LineJob> current_;
    std::function<void(LineJob&)> jobEnded_;
    QTimer timer_; // the waits of a script
    QElapsedTimer clock_;
    QTimer drainTimer_; // looks at the port's output until it has left, or the bound runs out
    QElapsedTimer drainClock_;
    qint64 drainBoundMs_ = 0;
    bool finished_ = false;
    bool stopping_ = false;
    job::Outcome outcome_ = job::Outcome::Done;
    QString failure_;
    qint64 elapsedMs_ = 0;
    std::size_t written_ = 0; // bytes handed to the port, for the bound of the last drain
    PanelRandom random_;
};

} // namespace velno
