#include "serial/step_runner.h"

#include "serial/baud_change_job.h"
#include "serial/demonstration_job.h"
#include "serial/direct_print_job.h"
#include "serial/flash_download_job.h"
#include "serial/query_job.h"
#include "serial/rate_search_job.h"
#include "serial/timer_arm.h"

#include <QCoreApplication>

#include <algorithm>
#include <type_traits>

namespace velno {

using namespace step;

namespace {

// Room beyond the line time for the driver to take the last bytes before the port closes.
constexpr int kDrainMarginMs = 500;

} // namespace

StepRunner::StepRunner(StepRunnerSettings settings, StepList steps, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), steps_(std::move(steps)),
      ownLink_(std::make_unique<SerialLink>()), link_(*ownLink_) {
    connectOwner(nullptr);
}

StepRunner::StepRunner(SerialLink& link, StepRunnerSettings settings, StepList steps,
                       QObject* parent)
    : QObject(parent), settings_(std::move(settings)), steps_(std::move(steps)), link_(link) {
    settings_.port = link.portName();
    connectOwner(nullptr);
}

StepRunner::StepRunner(LineOwner& owner, StepRunnerSettings settings, StepList steps,
                       QObject* parent)
    : QObject(parent), settings_(std::move(settings)), steps_(std::move(steps)),
      link_(owner.link()) {
    settings_.port = link_.portName();
    settings_.timeout = owner.bounds().reply;
    connectOwner(&owner);
}

StepRunner::~StepRunner() = default;

void StepRunner::connectOwner(LineOwner* external) {
    if (external) {
        owner_ = external;
    } else {
        ownOwner_ = std::make_unique<LineOwner>(link_);
        owner_ = ownOwner_.get();
    }
    if (ownOwner_)
        owner_->setBounds(LineBounds::forReply(settings_.timeout));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &StepRunner::checkWait);
    // A port that fails between two steps ends the steps; within a job the job reports it.
    connect(&link_, &SerialLink::portFailed, this, [this](const QString& text) {
        if (!current_)
            fail(RunOutcome::Failed, text);
    });
}

void StepRunner::armWait() {
    // Whatever is left, never narrowed: a wait past the timer's range is armed again on waking.
    armTimer(timer_, *waitUntil_ - owner_->clock().now());
}

void StepRunner::checkWait() {
    if (!waitUntil_)
        return;
    if (owner_->clock().now() < *waitUntil_) {
        armWait();
        return;
    }
    waitUntil_.reset();
    timer_.stop();
    next();
}

void StepRunner::start() {
    clock_.start();
    if (ownLink_ && !link_.open(settings_.port, QStringLiteral("%1,N,8,1").arg(settings_.baud))) {
        fail(RunOutcome::PortNotOpened, link_.statusText());
        return;
    }
    if (!link_.isOpen()) {
        fail(RunOutcome::PortNotOpened, link_.statusText());
        return;
    }
    next();
}

const LineSettings& StepRunner::lineSettings() const {
    return link_.lineSettings();
}

void StepRunner::stop() {
    if (finished_)
        return;
    stopping_ = true;
    if (current_) {
        // The job ends the way the panel's Stop ends it (a download between two pages) and says
        // so; its end finishes the steps.
        current_->cancel();
        return;
    }
    timer_.stop();
    waitUntil_.reset();
    fail(RunOutcome::Failed, tr("stopped"));
}

namespace {

// A query that got no answer within its bound.
QString noAnswer(bool id, qint64 ms) {
    return QCoreApplication::translate("velno::StepRunner",
                                       "the module did not answer %1 within %2 ms")
        .arg(id ? QStringLiteral("GetID") : QStringLiteral("Read Buffer Free"))
        .arg(ms);
}

} // namespace

bool StepRunner::send(const Bytes& bytes) {
    written_ += bytes.size();
    if (owner_->send(bytes))
        return true;
    // Another job took the line during a wait (the owner told its reason), or the port refused.
    if (owner_->busy())
        fail(RunOutcome::Failed, tr("Nothing sent, %1").arg(owner_->busyText()));
    else
        fail(RunOutcome::Failed, tr("the port refused the write: %1").arg(link_.statusText()));
    return false;
}

namespace {
// Read Buffer Free on the line, and the most room its answer gives a paced send: the module's
// receive buffer (1024 bytes) less the next question.
constexpr std::size_t kQuestionBytes = 3;
constexpr std::size_t kLargestRoom = 1024 - kQuestionBytes;
} // namespace

bool StepRunner::sendPaced(const Bytes& bytes) {
    paced_ = bytes;
    pacedAt_ = 0;
    return sendPacedOn();
}

bool StepRunner::sendPacedOn() {
    while (pacedAt_ < paced_.size()) {
        // A step is split only when it is longer than any answer could make room for: a
        // question between two bytes of one command would break the command.
        const std::size_t left = paced_.size() - pacedAt_;
        if (bufferRoom_ >= left || (bufferRoom_ > 0 && left > kLargestRoom)) {
            const std::size_t n = std::min(bufferRoom_, left);
            const auto from = paced_.begin() + static_cast<long>(pacedAt_);
            if (!send(Bytes(from, from + static_cast<long>(n))))
                return false;
            pacedAt_ += n;
            bufferRoom_ -= n;
            continue;
        }
        written_ += kQuestionBytes;
        startJob(QueryJob::readBufferFree(), [this](LineJob& j) {
            auto& query = static_cast<QueryJob&>(j);
            if (j.end() != JobEnd::Done || query.result() != 0) {
                fail(RunOutcome::Failed, j.end() == JobEnd::NoAnswer
                                             ? noAnswer(false, settings_.timeout.count())
                                             : j.message());
                return;
            }
            // The next question's own bytes must find room too.
            const std::size_t room = query.freeBytes().value_or(0);
            bufferRoom_ = room > kQuestionBytes ? room - kQuestionBytes : 0;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (finished_)
                        return;
                    if (stopping_)
                        fail(RunOutcome::Failed, tr("stopped"));
                    else if (sendPacedOn())
                        next();
                },
                Qt::QueuedConnection);
        });
        return false;
    }
    paced_.clear();
    return true;
}

void StepRunner::next() {
    if (finished_)
        return;
    if (stopping_) {
        fail(RunOutcome::Failed, tr("stopped"));
        return;
    }
    // Steps that end at once follow one another in this loop; the others call next() when they
    // end.
    while (!finished_ && !stopping_) {
        const std::size_t index = nextStep_.index;
        const std::optional<Step> step = steps_.next(nextStep_);
        if (!step)
            break;
        emit stepStarted(static_cast<int>(index) + 1, static_cast<int>(steps_.size()));
        if (!run(*step))
            return;
    }
    if (finished_)
        return;
    if (stopping_)
        fail(RunOutcome::Failed, tr("stopped"));
    else
        finish();
}

void StepRunner::startJob(LineJob* lineJob, std::function<void(LineJob&)> ended) {
    current_ = lineJob;
    jobEnded_ = std::move(ended);
    // Its end, refused or not, comes from the owner's notice, with the job still valid.
    connect(lineJob, &LineJob::finished, this, [this, lineJob] { jobEnded(lineJob); });
    // A job refused or ended at its start has nothing more to do here: its end follows all the
    // same, and the next step (or the run's end with the reason) with it.
    const JobStart started = owner_->start(lineJob);
    (void)started;
}

void StepRunner::jobEnded(LineJob* lineJob) {
    if (lineJob != current_)
        return;
    current_ = nullptr;
    const auto ended = std::move(jobEnded_);
    if (lineJob->end() == JobEnd::Refused) {
        // The owner's reason: another job took the line between two steps, or the port closed.
        fail(RunOutcome::Failed, lineJob->message());
        return;
    }
    ended(*lineJob);
}

// The end of a job that has no answer of its own to give: the next step, or the job's reason.
static void endedPlainly(StepRunner& self, LineJob& lineJob, const std::function<void()>& next,
                         const std::function<void(const QString&)>& failed) {
    (void)self;
    if (lineJob.end() == JobEnd::Done)
        next();
    else
        failed(lineJob.message());
}

bool StepRunner::run(const Step& step) {
    // After everyone has heard of the step's end: the next job finds the line idle for all.
    const auto nextStep = [this] {
        QMetaObject::invokeMethod(this, &StepRunner::next, Qt::QueuedConnection);
    };
    const auto failed = [this](const QString& why) { fail(RunOutcome::Failed, why); };
    // Any other step puts bytes of its own on the line: the next paced send asks again.
    if (!std::holds_alternative<ScriptSend>(step.action) &&
        !std::holds_alternative<ScriptBytes>(step.action))
        bufferRoom_ = 0;
    return std::visit(
        [&](const auto& a) -> bool {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, ScriptSend> || std::is_same_v<T, ScriptBytes>) {
                return settings_.paceToBuffer ? sendPaced(a.bytes) : send(a.bytes);
            } else if constexpr (std::is_same_v<T, ScriptWait>) {
                // Measured on the owner's clock, as its deadlines are.
                waitUntil_ = owner_->clock().now() + a.duration;
                connect(&owner_->clock(), &LineClock::advanced, this, &StepRunner::checkWait,
                        Qt::UniqueConnection);
                armWait();
                return false;
            } else if constexpr (std::is_same_v<T, ScriptBaud>) {
                // The module is told at the rate it still listens at; the PC side changes once
                // those bytes have left.
                written_ += 4;
                startJob(new BaudChangeJob(a.option, QStringLiteral("%1,N,8,1").arg(a.rate)),
                         [=, this](LineJob& j) { endedPlainly(*this, j, nextStep, failed); });
                return false;
            } else if constexpr (std::is_same_v<T, DirectPrint>) {
                written_ += a.wire.size();
                const Bytes header(a.wire.begin(), a.wire.begin() + 8);
                const Bytes file(a.wire.begin() + 8, a.wire.end());
                startJob(new DirectPrintJob(header, file),
                         [=, this](LineJob& j) { endedPlainly(*this, j, nextStep, failed); });
                return false;
            } else if constexpr (std::is_same_v<T, Demo>) {
                startJob(new DemonstrationJob(a.kind, random_), [=, this](LineJob& j) {
                    // Stopped (Ctrl-C, the panel's Stop): where it stopped.
                    if (j.end() == JobEnd::Cancelled) {
                        const auto& demo = static_cast<DemonstrationJob&>(j);
                        failed(tr("stopped at cycle %1 of %2")
                                   .arg(demo.cyclesDone())
                                   .arg(demo.cycleCount()));
                        return;
                    }
                    endedPlainly(*this, j, nextStep, failed);
                });
                return false;
            } else if constexpr (std::is_same_v<T, Ask>) {
                const bool id = a.query == Query::Id;
                startJob(id ? QueryJob::getId() : QueryJob::readBufferFree(),
                         [this, id, nextStep](LineJob& j) {
                             auto& query = static_cast<QueryJob&>(j);
                             if (j.end() == JobEnd::Done && query.result() == 0) {
                                 const Bytes& reply = query.answer();
                                 if (id) {
                                     // The panel shows the character whose code is byte 1.
                                     const QChar shown = QChar::fromLatin1(
                                         static_cast<char>(query.idCharacter().value_or('?')));
                                     answers_ << QStringLiteral("%1 (%2)").arg(shown).arg(
                                         QString::fromStdString(toHex(reply)));
                                 } else {
                                     answers_ << QString::number(query.freeBytes().value_or(0));
                                 }
                                 emit answer(answers_.back());
                                 nextStep();
                             } else if (j.end() == JobEnd::NoAnswer) {
                                 fail(RunOutcome::Failed, noAnswer(id, settings_.timeout.count()));
                             } else {
                                 fail(RunOutcome::Failed, j.message());
                             }
                         });
                return false;
            } else if constexpr (std::is_same_v<T, Download>) {
                if (a.beforeSend) {
                    if (const auto error = a.beforeSend()) {
                        fail(RunOutcome::BadInput, QString::fromStdString(*error));
                        return false;
                    }
                }
                const auto ended = [this, nextStep](bool done, RunOutcome outcome,
                                                    const QString& why) {
                    if (done)
                        nextStep();
                    else
                        fail(outcome, why);
                };
                const int start = link_.lineSettings().baud;
                if (a.fast && start != module::fastestSelectableRate() &&
                    module::baudOptionOf(start)) {
                    fastDownload(a, start, ended);
                    return false;
                }
                startDownload(a, ended);
                return false;
            } else if constexpr (std::is_same_v<T, FindRate>) {
                startJob(new RateSearchJob, [this, nextStep, report = a.report](LineJob& j) {
                    const int rate = static_cast<RateSearchJob&>(j).foundRate();
                    if (j.end() != JobEnd::Done || rate == 0) {
                        fail(RunOutcome::Failed, j.message());
                        return;
                    }
                    if (report) {
                        answers_ << QString::number(rate);
                        emit answer(answers_.back());
                    }
                    nextStep();
                });
                return false;
            }
        },
        step.action);
}

void StepRunner::startDownload(const Download& a, DownloadEnded ended) {
    written_ += a.rom.size() + 64;
    auto* download = new FlashDownloadJob(a.rom, a.romTotalSize);
    download->setSource(QString::fromStdString(a.source));
    connect(download, &LineJob::progress, this, [this, download](int, int) {
        emit downloadProgress(download->machine().pagesSent(), download->machine().pageCount());
    });
    connect(download, &LineJob::statusAppended, this, [this](const QString& text) {
        QString line = text;
        line.remove(QStringLiteral("\r\n"));
        if (!line.isEmpty())
            emit downloadStatus(line);
    });
    emit downloadJobStarted(download);
    startJob(download, [this, ended, source = a.source](LineJob& j) {
        auto& d = static_cast<FlashDownloadJob&>(j);
        using download::Outcome;
        const auto outcome = d.outcome();
        if (j.end() == JobEnd::Done && outcome == Outcome::Done) {
            ended(true, RunOutcome::Done, {});
            return;
        }
        // The panel's message box, or the account of a stopped download.
        QString why = j.message();
        if (d.userMessage()) {
            UserMessage message = *d.userMessage();
            message.port = settings_.port.toStdString();
            message.folder = source;
            why = QString::fromStdString(wordedText(message));
        }
        const bool refused = outcome == Outcome::NoImages || outcome == Outcome::TooLarge;
        ended(false, refused ? RunOutcome::BadInput : RunOutcome::Failed, why);
    });
}

namespace {

QString settingsAt(int rate) {
    return QStringLiteral("%1,N,8,1").arg(rate);
}

} // namespace

void StepRunner::fastDownload(const Download& a, int start, DownloadEnded ended) {
    const int fast = module::fastestSelectableRate();
    written_ += 4;
    startJob(new BaudChangeJob(*module::baudOptionOf(fast), settingsAt(fast)),
             [this, a, start, fast, ended](LineJob& change) {
                 if (change.end() != JobEnd::Done) {
                     ended(false, RunOutcome::Failed, change.message());
                     return;
                 }
                 if (stopping_) {
                     switchBack(start, false, RunOutcome::Failed, tr("stopped"), ended);
                     return;
                 }
                 // The module followed if it answers at the new rate.
                 startJob(QueryJob::getId(), [this, a, start, fast, ended](LineJob& check) {
                     const bool followed =
                         check.end() == JobEnd::Done && static_cast<QueryJob&>(check).result() == 0;
                     if (followed) {
                         startDownload(a, [this, start, ended](bool done, RunOutcome outcome,
                                                               const QString& why) {
                             switchBack(start, done, outcome, why, ended);
                         });
                         return;
                     }
                     // A module that did not follow still listens at the starting rate.
                     link_.setLineSettings(settingsAt(start));
                     const QString note =
                         tr("The module did not answer at %1: the download runs at %2")
                             .arg(fast)
                             .arg(start);
                     emit downloadStatus(note);
                     emit rateNote(note);
                     if (stopping_) {
                         ended(false, RunOutcome::Failed, tr("stopped"));
                         return;
                     }
                     startDownload(a, ended);
                 });
             });
}

void StepRunner::switchBack(int start, bool done, RunOutcome outcome, const QString& why,
                            DownloadEnded ended) {
    // Whatever the download's outcome, the module and the PC side go back to the starting rate,
    // and GetID checks that the module did: one still inside a broken download takes the rate
    // packet for page bytes.
    const int fast = module::fastestSelectableRate();
    const auto stays = [this, done, outcome, why, ended](const QString& text) {
        emit rateNote(text);
        ended(false, done ? RunOutcome::Failed : outcome,
              done ? text : why + QStringLiteral("; ") + text);
    };
    written_ += 4;
    startJob(new BaudChangeJob(*module::baudOptionOf(start), settingsAt(start)),
             [this, start, done, outcome, why, fast, ended, stays](LineJob& change) {
                 if (change.end() != JobEnd::Done) {
                     stays(tr("the module stays at %1: %2").arg(fast).arg(change.message()));
                     return;
                 }
                 startJob(QueryJob::getId(), [start, done, outcome, why, fast, ended,
                                              stays](LineJob& check) {
                     if (check.end() == JobEnd::Done &&
                         static_cast<QueryJob&>(check).result() == 0) {
                         ended(done, outcome, why);
                         return;
                     }
                     stays(tr("the module did not answer at %1 after the download: it may stay "
                              "at %2")
                               .arg(start)
                               .arg(fast));
                 });
             });
}

void StepRunner::fail(RunOutcome outcome, const QString& why) {
    if (finished_)
        return;
    outcome_ = outcome;
    failure_ = why;
    finish();
}

void StepRunner::finish() {
    if (finished_)
        return;
    finished_ = true;
    timer_.stop();
    waitUntil_.reset();
    if (current_)
        current_->cancel();
    if (ownLink_ && link_.isOpen()) {
        // What was handed to the port leaves before it is closed. The event loop keeps running
        // meanwhile (the other ports' jobs go on); the wait is bounded by the line's time for
        // the bytes still queued plus the reply bound.
        const auto lineMs =
            std::chrono::ceil<std::chrono::milliseconds>(link_.lineTime(link_.pendingOutput()));
        drainBoundMs_ =
            std::min<qint64>(lineMs.count() + kDrainMarginMs + settings_.timeout.count(), 600000);
        drainClock_.start();
        drainTimer_.setInterval(2);
        connect(&drainTimer_, &QTimer::timeout, this, &StepRunner::closeWhenSent,
                Qt::UniqueConnection);
        drainTimer_.start();
        closeWhenSent();
        return;
    }
    reportEnd();
}

void StepRunner::closeWhenSent() {
    // Also the line time of the last bytes: a port that closes puts its old settings back, and
    // bytes still crossing would cross at those.
    if (link_.isOpen() &&
        (link_.pendingOutput() > 0 || link_.lineBusyFor() > std::chrono::nanoseconds::zero()) &&
        drainClock_.elapsed() < drainBoundMs_)
        return;
    drainTimer_.stop();
    // A job still running is ended without another byte; otherwise the port is closed as it is,
    // so that nothing handed to it is thrown away.
    if (owner_->busy())
        owner_->shutdown();
    else
        link_.close();
    reportEnd();
}

void StepRunner::reportEnd() {
    elapsedMs_ = clock_.elapsed();
    // From the event loop: the run may end inside a job's or the owner's call.
    QMetaObject::invokeMethod(this, &StepRunner::ended, Qt::QueuedConnection);
}

} // namespace velno
