/*
 * Carries a list of steps out on one serial link, driven by timer and link signals on the event
 * loop. start() enters next(), which hands each step to run(): true means the step has ended and
 * the loop goes on, false means a later callback will call next(). timer_ and onTimer_ are shared
 * by script waits, answer timeouts, download deadlines and demo pauses, so one step may be active
 * at a time. Success, failure and stopping all end in finish(), which reports once.
 */
#include "cli/port_job.h"

#include "demos/demo_pacing.h"
#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"

#include <algorithm>
#include <deque>
#include <type_traits>

namespace velno {

using namespace job;

namespace {

// Room beyond the line time for the driver to take the bytes of a drain.
constexpr int kDrainMarginMs = 500;

} // namespace

// link_ is a reference to *ownLink_, so ownLink_ must be declared before it in the class: members
// are initialized in declaration order, not in the order of this list.
PortJob::PortJob(JobSettings settings, std::vector<Step> steps, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), steps_(std::move(steps)),
      ownLink_(std::make_unique<SerialLink>()), link_(*ownLink_) {
    connectLink();
}

// ownLink_ stays null here, and that is how start() and finish() know to leave the opening and
// closing to the link's owner.
PortJob::PortJob(SerialLink& link, JobSettings settings, std::vector<Step> steps, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), steps_(std::move(steps)), link_(link) {
    // port() then names the link really used, whatever the settings said.
    settings_.port = link.portName();
    connectLink();
}

void PortJob::connectLink() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (onTimer_)
            onTimer_();
    });
    // A pending question takes the bytes before a download does. With neither active they stay
    // unread in the link until something discards them.
    connect(&link_, &SerialLink::readyRead, this, [this] {
        if (asking_)
            onAnswerBytes();
        else if (download_ && !download_->finished())
            onDownloadBytes();
    });
    connect(&link_, &SerialLink::portFailed, this, [this](const QString& text) {
        if (finished_)
            return;
        // The download ends through its own actions, so a message it gives becomes the failure
        // instead of the port's text.
        if (download_ && !download_->finished()) {
            runDownload(download_->onLinkLost());
            return;
        }
        fail(Outcome::Failed, text);
    });
}

PortJob::~PortJob() = default;

// The clock starts before the port is opened, so elapsedMs() includes the opening.
void PortJob::start() {
    clock_.start();
    if (ownLink_ && !link_.open(settings_.port, QStringLiteral("%1,N,8,1").arg(settings_.baud))) {
        fail(Outcome::PortNotOpened, link_.statusText());
        return;
    }
    // Reached with a borrowed link too, which may have been closed since the job was made.
    if (!link_.isOpen()) {
        fail(Outcome::PortNotOpened, link_.statusText());
        return;
    }
    next();
}

// stopping_ is set first so that next() and its loop start no further step. A download is
// cancelled through its own actions and reaches fail() in runDownload(); a wait, question or demo
// is dropped here at once.
void PortJob::stop() {
    stopping_ = true;
    if (download_ && !download_->finished()) {
        runDownload(download_->cancel());
        return;
    }
    if (!finished_) {
        timer_.stop();
        demo_.reset();
        asking_.reset();
        fail(Outcome::Failed, QStringLiteral("stopped"));
    }
}

// The division drops the fraction, so 1 ms is added: 4 bytes of 10 bits at 19200 baud are 40000 /
// 19200 = 2, giving 3 ms. The rate is held at 1 or more to keep the divisor from being zero.
std::chrono::milliseconds PortJob::lineTime(std::size_t bytes) const {
    const int baud = std::max(1, link_.lineSettings().baud);
    return std::chrono::milliseconds(
        static_cast<long long>(bytes) * bitsPerByte(link_.lineSettings()) * 1000 / baud + 1);
}

// On false the job has already been finished by fail(), so a caller must return without starting
// anything more.
bool PortJob::write(const Bytes& bytes) {
    written_ += bytes.size();
    if (link_.write(bytes))
        return true;
    fail(Outcome::Failed, QStringLiteral("the port refused the write: %1").arg(link_.statusText()));
    return false;
}

void PortJob::next() {
    if (finished_)
        return;
    if (stopping_) {
        fail(Outcome::Failed, QStringLiteral("stopped"));
        return;
    }
    // An empty list of steps also ends here, with the outcome still Done.
    if (nextStep_ == steps_.size()) {
        finish();
        return;
    }
    // Steps that end at once follow one another in this loop; the others call next() when they end.
    while (!finished_ && !stopping_ && nextStep_ < steps_.size()) {
        // The index moves on before the step runs, because ask() can reach next() before run() has
        // returned, when the answer is already waiting.
        const std::size_t index = nextStep_++;
        emit stepStarted(static_cast<int>(index) + 1, static_cast<int>(steps_.size()));
        if (!run(steps_[index]))
            return;
    }
    // The loop ended with the last step done or with a stop asked for; this second call tells the
    // two apart and goes no deeper.
    if (!finished_)
        next();
}

// False means either that a callback will go on later or that the step failed; after a failure
// finished_ is set, so next() does nothing more.
bool PortJob::run(const Step& step) {
    return std::visit(
        [&](const auto& a) -> bool {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, ScriptSend> || std::is_same_v<T, DirectPrint>) {
                // The return type is spelled out so that the lambda gives a reference; a deduced
                // type would copy the bytes.
                const Bytes& bytes = [&]() -> const Bytes& {
                    if constexpr (std::is_same_v<T, ScriptSend>)
                        return a.bytes;
                    else
                        return a.wire;
                }();
                return write(bytes);
            } else if constexpr (std::is_same_v<T, ScriptWait>) {
                onTimer_ = [this] { next(); };
                timer_.start(a.duration);
                return false;
            } else if constexpr (std::is_same_v<T, ScriptBaud>) {
                // The module is told at the rate it still listens at; the PC side changes once
                // those bytes have left.
                const Bytes packet = cmd::baudRate(static_cast<std::uint8_t>(a.option));
                if (!write(packet))
                    return false;
                const int bound =
                    static_cast<int>(lineTime(packet.size()).count()) + kDrainMarginMs;
                if (!link_.drain(bound)) {
                    fail(Outcome::Failed,
                         QStringLiteral("RS232 BaudRate: the module could not be told"));
                    return false;
                }
                // By now the packet has left, so a refusal here can leave the two sides at
                // different rates, and the message names both.
                if (!link_.setLineSettings(QStringLiteral("%1,N,8,1").arg(a.rate))) {
                    fail(Outcome::Failed,
                         QStringLiteral("RS232 BaudRate: the port refused %1 and stays at %2; "
                                        "the module may have changed to %1")
                             .arg(a.rate)
                             .arg(link_.lineSettingsText()));
                    return false;
                }
                return true;
            } else if constexpr (std::is_same_v<T, Download>) {
                startDownload(a);
                return false;
            } else if constexpr (std::is_same_v<T, Ask>) {
                ask(a.query);
                return false;
            } else if constexpr (std::is_same_v<T, Demo>) {
                demo_ = std::make_unique<DemoRun>(a.kind, random_);
                // No pause after the clear packet: the first cycle follows at once.
                if (write(demo_->clearPacket()))
                    demoCycle();
                return false;
            }
        },
        step.action);
}

void PortJob::ask(Query query) {
    // Bytes that came before the question are not its answer.
    link_.discardPendingInput();
    // Set before the write, so that an answer arriving at once is already routed to
    // onAnswerBytes().
    asking_ = query;
    if (!write(query == Query::Id ? cmd::getId() : cmd::readBufferFree()))
        return;
    onTimer_ = [this] {
        // Which question it was has to be read before asking_ is cleared, as the message names it.
        const bool id = asking_ == Query::Id;
        asking_.reset();
        fail(Outcome::Failed,
             QStringLiteral("the module did not answer %1 within %2 ms")
                 .arg(id ? QStringLiteral("GetID") : QStringLiteral("Read Buffer Free"))
                 .arg(settings_.timeout.count()));
    };
    timer_.start(settings_.timeout);
    onAnswerBytes(); // an answer may be waiting already
}

void PortJob::onAnswerBytes() {
    const bool id = asking_ == Query::Id;
    const qint64 wanted = id ? module::kIdReplyLength : module::kFreeBufferReplyLength;
    // A partial answer stays in the link and is counted again at the next readyRead; the timeout
    // keeps running meanwhile.
    if (link_.bytesWaiting() < wanted)
        return;
    timer_.stop();
    asking_.reset();
    const Bytes reply = link_.readAll();
    if (id) {
        // The panel shows the character whose code is byte 1; the whole answer follows.
        const QChar shown = QChar::fromLatin1(static_cast<char>(reply[module::kIdCharacterIndex]));
        emit answer(QStringLiteral("%1 (%2)").arg(shown).arg(QString::fromStdString(toHex(reply))));
    } else {
        // The low byte comes first: 0x10 0x02 is 16 + 256 x 2 = 528 bytes free.
        emit answer(QString::number(reply[0] + 256u * reply[1]));
    }
    next();
}

void PortJob::startDownload(const Download& d) {
    download_.emplace(d.rom, d.romTotalSize);
    // The erase wait keeps its proportion to the reply wait: at a ratio of 5, a timeout of 2000 ms
    // allows 10000 ms. The waits are set before start() computes the first deadline.
    download_->setWaits(settings_.timeout,
                        settings_.timeout * (kEraseReplyWait.count() / kReplyWait.count()));
    runDownload(download_->start(FlashDownload::Clock::now()));
}

void PortJob::onDownloadBytes() {
    const Bytes read = link_.readAll();
    if (!read.empty())
        runDownload(download_->onBytes(read, FlashDownload::Clock::now()));
}

void PortJob::runDownload(DownloadActions actions) {
    // Input is dropped before this step's bytes go out, not after, as the panel's driver does:
    // a module that answers at once would otherwise have its ready byte thrown away.
    std::stable_partition(actions.begin(), actions.end(), [](const DownloadAction& a) {
        // The partition is stable, so the writes, messages and the end keep their order among
        // themselves.
        return std::holds_alternative<download::DiscardInput>(a);
    });
    // A queue, because a lost link appends the download's closing actions while the list is being
    // worked through.
    std::deque<DownloadAction> todo(actions.begin(), actions.end());
    std::optional<UserMessage> message;
    std::optional<download::Outcome> outcome;
    while (!todo.empty()) {
        DownloadAction action = std::move(todo.front());
        todo.pop_front();
        bool lost = false;
        std::visit(
            [&](auto& a) {
                using T = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<T, download::DiscardInput>) {
                    link_.discardPendingInput();
                } else if constexpr (std::is_same_v<T, download::Write>) {
                    // write() is not used here: its fail() would end the job before the download
                    // could account for the loss.
                    written_ += a.bytes.size();
                    lost = !link_.write(a.bytes);
                } else if constexpr (std::is_same_v<T, download::Progress>) {
                    emit downloadProgress(download_->pagesSent(), download_->pageCount());
                } else if constexpr (std::is_same_v<T, download::AppendStatus>) {
                    QString text = QString::fromStdString(a.text);
                    text.remove(QStringLiteral("\r\n"));
                    if (!text.isEmpty())
                        emit downloadStatus(text);
                } else if constexpr (std::is_same_v<T, download::ShowMessage>) {
                    // Held back until the outcome is known; the last message given is the one
                    // reported.
                    message = a.message;
                } else if constexpr (std::is_same_v<T, download::Finished>) {
                    outcome = a.outcome;
                }
            },
            action);
        if (lost) {
            // Nothing more goes out on a line that refused a page.
            todo.clear();
            if (link_.isOpen())
                link_.close();
            const DownloadActions end = download_->onLinkLost();
            todo.insert(todo.end(), end.begin(), end.end());
        }
    }
    if (!outcome) {
        if (const auto due = download_->deadline()) {
            onTimer_ = [this] { runDownload(download_->onTimer(FlashDownload::Clock::now())); };
            // Rounded up so that the timer does not fire just before the deadline and find nothing
            // due; a deadline already past gives 0 and fires at once.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*due - FlashDownload::Clock::now());
            timer_.start(std::max<std::chrono::milliseconds::rep>(0, left.count()));
        }
        return;
    }
    timer_.stop();
    using download::Outcome;
    // A refused image ROM is bad input, which the exit status tells apart from a failed exchange.
    switch (*outcome) {
    case Outcome::Done:
        next();
        return;
    case Outcome::NoImages:
    case Outcome::TooLarge:
        fail(job::Outcome::BadInput, QString::fromStdString(message ? message->text : ""));
        return;
    case Outcome::Cancelled:
        fail(job::Outcome::Failed,
             QString::fromStdString(message ? message->text : std::string("stopped")));
        return;
    default:
        fail(job::Outcome::Failed, QString::fromStdString(message ? message->text : ""));
        return;
    }
}

void PortJob::demoCycle() {
    const std::optional<DemoCycle> cycle = demo_->nextCycle();
    if (!cycle) {
        demo_.reset();
        next();
        return;
    }
    for (const Bytes& packet : cycle->packets)
        if (!write(packet))
            return;
    // Adding 999 microseconds before the cut to milliseconds rounds up: a pause of 12.3 ms becomes
    // 13, never 12.
    const auto pause = pauseAfterCycle(cycle->byteCount(), link_.lineSettings().baud);
    onTimer_ = [this] {
        if (stopping_) {
            fail(Outcome::Failed, QStringLiteral("stopped"));
            return;
        }
        demoCycle();
    };
    timer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(
        pause + std::chrono::microseconds(999)));
}

// The first failure wins. Outcome and text are stored before finish(), whose signal lets listeners
// read them.
void PortJob::fail(Outcome outcome, const QString& why) {
    if (finished_)
        return;
    outcome_ = outcome;
    failure_ = why;
    finish();
}

void PortJob::finish() {
    if (finished_)
        return;
    timer_.stop();
    // The bound covers all bytes of the job at the present rate, though many have left already.
    // 102400 bytes of 10 bits at 19200 baud give 53334 + 500 + 2000 = 55834 ms; ten minutes is the
    // ceiling.
    if (ownLink_ && link_.isOpen()) {
        // What was handed to the port leaves before it is closed.
        const int bound = static_cast<int>(std::min<long long>(
            lineTime(written_).count() + kDrainMarginMs + settings_.timeout.count(), 600000));
        link_.drain(bound);
        link_.close();
    }
    // The state is complete before jobFinished goes out, and the elapsed time includes the drain.
    finished_ = true;
    elapsedMs_ = clock_.elapsed();
    emit jobFinished();
}

} // namespace velno
