/*
 * Plays a scripted device on the master side of a pseudo-terminal. Bytes are read in chunks and
 * handed to play(), where take() records them and picks the answers that are due under mutex_, and
 * the answers are written after the lock is released. Script changes and release() pass through
 * play() too, with no new bytes, so triggers already reached fire at once. Waiting methods run a
 * nested event loop on the fake's own thread and are woken through onChange_, whichever reader is
 * in use.
 */
#include "testing/fake_module.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace velno::testing {

FakeModule::FakeModule(Reader reader) : reader_(reader) {
    if (!pty_.ok())
        return;
    if (reader_ == Reader::EventLoop) {
        notifier_ = std::make_unique<QSocketNotifier>(pty_.masterFd(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEventLoop(); });
        return;
    }
    if (::pipe(wakeFds_) != 0)
        return;
    // Started in the body because mutex_ and the script members are declared after thread_ and
    // must exist before runThread() touches them.
    thread_ = std::thread([this] { runThread(); });
}

// The thread has to be joined before the pipe is closed, since it polls the read end.
FakeModule::~FakeModule() {
    stopThread();
    notifier_.reset();
    for (int& fd : wakeFds_)
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
}

FakeModule& FakeModule::add(Step step) {
    {
        const std::lock_guard lock(mutex_);
        steps_.push_back(std::move(step));
    }
    play(nullptr, 0); // the trigger may have come already
    return *this;
}

// Writing happens outside the lock, so a slow line does not block callers that only want a count.
// Answers due before a vanish step still go out before the line is closed.
bool FakeModule::play(const std::uint8_t* bytes, std::size_t n) {
    std::vector<Bytes> answers;
    bool vanish = false;
    {
        const std::lock_guard lock(mutex_);
        answers = take(bytes, n, vanish);
    }
    write(answers);
    if (vanish)
        closeFarEnd();
    return !vanish;
}

bool FakeModule::readChunk() {
    std::uint8_t buffer[4096];
    const ssize_t n = ::read(pty_.masterFd(), buffer, sizeof buffer);
    return n > 0 && play(buffer, std::size_t(n));
}

FakeModule& FakeModule::after(std::size_t count, Bytes answer) {
    return add({count, std::nullopt, Action::Answer, std::move(answer)});
}

FakeModule& FakeModule::after(Bytes seen, Bytes answer) {
    return add({0, std::move(seen), Action::Answer, std::move(answer)});
}

FakeModule& FakeModule::holdAfter(std::size_t count, Bytes answer) {
    return add({count, std::nullopt, Action::Hold, std::move(answer)});
}

FakeModule& FakeModule::silentAfter(std::size_t count) {
    return add({count, std::nullopt, Action::Silence, {}});
}

FakeModule& FakeModule::vanishAfter(std::size_t count) {
    return add({count, std::nullopt, Action::Vanish, {}});
}

// A second call replaces the earlier repeat. Points already passed are answered straight away, one
// answer for each.
FakeModule& FakeModule::every(std::size_t period, std::size_t from, Bytes answer) {
    {
        const std::lock_guard lock(mutex_);
        repeat_ = Repeat{period, from, std::move(answer)};
    }
    play(nullptr, 0);
    return *this;
}

// With the constants 17 and 261, the ready bytes releasing pages 0, 1 and 2 are due at 17, 278 and
// 539 received bytes. vanishInPage = 1 hangs up at 278 + 100 = 378. An empty ack silences the fake
// at 10 bytes and the other settings are ignored.
FakeModule& FakeModule::answerDownload(const Download& download) {
    if (download.ack.empty())
        return silentAfter(kRequestLength);
    after(kRequestLength, download.ack);
    const auto pageStart = [](int page) { return kEraseEnd + std::size_t(page) * kPageWithWrite; };
    struct Exception {
        std::size_t count;
        Action action;
    };
    std::vector<Exception> exceptions;
    if (download.silentBefore >= 0)
        exceptions.push_back({pageStart(download.silentBefore), Action::Silence});
    if (download.holdBefore >= 0)
        exceptions.push_back({pageStart(download.holdBefore), Action::Hold});
    if (download.vanishInPage >= 0)
        exceptions.push_back({pageStart(download.vanishInPage) + 100, Action::Vanish});
    // Steps play strictly in the order they were added, so a later count placed first would keep
    // an earlier one waiting.
    std::sort(exceptions.begin(), exceptions.end(),
              [](const Exception& a, const Exception& b) { return a.count < b.count; });
    for (const Exception& e : exceptions)
        add({e.count, std::nullopt, e.action, e.action == Action::Hold ? Bytes{kReady} : Bytes{}});
    // Comes last because every() plays at once: a hold or silence at 17 must already be in the
    // script to take the repeat's place there.
    return every(kPageWithWrite, kEraseEnd, {kReady});
}

// A held answer is dropped unsent. vanished_ stays as it is, because the closed line does not come
// back.
void FakeModule::startOver() {
    const std::lock_guard lock(mutex_);
    received_.clear();
    steps_.clear();
    nextStep_ = 0;
    seenFrom_ = 0;
    readTo_ = 0;
    repeat_.reset();
    answered_.clear();
    held_.reset();
    holding_ = false;
    silent_ = false;
}

void FakeModule::send(const Bytes& bytes) {
    pty_.send(bytes);
}

// The answer counts as given only from here, not from the hold. held_ must be cleared before
// play(), since take() does not move the script while an answer is held; bytes that came meanwhile
// are then caught up with.
void FakeModule::release() {
    Bytes answer;
    {
        const std::lock_guard lock(mutex_);
        if (!held_)
            return;
        answer = *held_;
        answered_.push_back(answer);
        held_.reset();
        holding_ = false;
    }
    send(answer);
    play(nullptr, 0);
}

// The thread stops first so that it is not polling or reading the descriptor while it is closed.
void FakeModule::hangUp() {
    stopThread();
    closeFarEnd();
}

// Does nothing without a notifier, that is with OwnThread or after the far end has vanished.
void FakeModule::holdReading(bool hold) {
    if (!notifier_)
        return;
    notifier_->setEnabled(!hold);
    if (!hold)
        readEventLoop();
}

const Bytes& FakeModule::received() const {
    return received_;
}

std::size_t FakeModule::receivedCount() const {
    const std::lock_guard lock(mutex_);
    return received_.size();
}

// Compares whole answers; bytes written with send() are not counted.
int FakeModule::timesAnswered(const Bytes& answer) const {
    const std::lock_guard lock(mutex_);
    return int(std::count(answered_.begin(), answered_.end(), answer));
}

bool FakeModule::waitFor(std::size_t count, int limitMs) {
    awaitNews([&] { return receivedCount() >= count || vanished_; }, limitMs);
    return receivedCount() >= count;
}

// News arriving between the first check and exec() is not lost: the own thread posts it as a
// queued call, which this loop delivers. onChange_ refers to locals here, so it must be cleared
// before returning, and only one wait can be active at a time.
void FakeModule::awaitNews(const std::function<bool()>& done, int limitMs) {
    if (done())
        return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    onChange_ = [&] {
        if (done())
            loop.quit();
    };
    limit.start(limitMs);
    loop.exec();
    onChange_ = nullptr;
}

// Each arrival starts the quiet period afresh. With quiet at 50 ms, bytes coming every 40 ms keep
// it waiting until enough() holds, as there is no overall limit.
void FakeModule::awaitQuiet(std::chrono::milliseconds quiet, const std::function<bool()>& enough) {
    while (!enough() && !vanished_) {
        const std::size_t had = receivedCount();
        awaitNews([&] { return receivedCount() > had || vanished_; }, int(quiet.count()));
        if (receivedCount() == had)
            return;
    }
}

Bytes FakeModule::quietFor(int ms) {
    const std::size_t before = receivedCount();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const std::lock_guard lock(mutex_);
    return Bytes(received_.begin() + std::ptrdiff_t(std::min(before, received_.size())),
                 received_.end());
}

// With readTo_ at 10, count 5 and only 13 bytes received when the line falls quiet, this returns 3
// bytes and moves readTo_ to 13.
Bytes FakeModule::next(std::size_t count, std::chrono::milliseconds quiet) {
    awaitQuiet(quiet, [&] { return receivedCount() >= readTo_ + count; });
    const std::lock_guard lock(mutex_);
    const std::size_t end = std::min(readTo_ + count, received_.size());
    Bytes out(received_.begin() + std::ptrdiff_t(readTo_), received_.begin() + std::ptrdiff_t(end));
    readTo_ = end;
    return out;
}

Bytes FakeModule::drain(std::chrono::milliseconds quiet) {
    awaitQuiet(quiet, [] { return false; });
    const std::lock_guard lock(mutex_);
    Bytes out(received_.begin() + std::ptrdiff_t(std::min(readTo_, received_.size())),
              received_.end());
    readTo_ = received_.size();
    return out;
}

// Empties the line before telling the waiter once. The loop ends when a read yields nothing, so
// the master descriptor must not block when empty.
void FakeModule::readEventLoop() {
    while (readChunk()) {
    }
    if (onChange_)
        onChange_();
}

void FakeModule::runThread() {
    while (!vanished_) {
        pollfd fds[2] = {{pty_.masterFd(), POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0)
            continue;
        // Checked before the line, so a stop request wins over bytes still waiting there.
        if (fds[1].revents != 0)
            return; // stopThread()
        readChunk();
        wake();
    }
}

void FakeModule::stopThread() {
    if (!thread_.joinable())
        return;
    const char stop = 1;
    if (::write(wakeFds_[1], &stop, 1) != 1)
        return;
    thread_.join();
}

void FakeModule::wake() {
    // Waiters run on the thread that made the fake; tell them there is news.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onChange_)
                onChange_();
        },
        Qt::QueuedConnection);
}

// Returns the position where the trigger ends, not how much has come. A run found at 7 with length
// 2 gives 9, and the next search starts there, so no byte matches twice. An empty run matches at
// once.
std::optional<std::size_t> FakeModule::triggerOf(const Step& step) const {
    if (!step.seen) {
        if (received_.size() >= step.count)
            return step.count;
        return std::nullopt;
    }
    const auto from = received_.begin() + std::ptrdiff_t(std::min(seenFrom_, received_.size()));
    const auto at = std::search(from, received_.end(), step.seen->begin(), step.seen->end());
    if (at == received_.end() && !step.seen->empty())
        return std::nullopt;
    return std::size_t(at - received_.begin()) + step.seen->size();
}

// New bytes are recorded even while the script is silent or held. One chunk can pass several
// triggers, so the loop plays them in order of position: 600 bytes against a repeat from 17 every
// 261 give three answers, at 17, 278 and 539.
std::vector<Bytes> FakeModule::take(const std::uint8_t* bytes, std::size_t n, bool& vanish) {
    if (n > 0)
        received_.insert(received_.end(), bytes, bytes + n);
    std::vector<Bytes> out;
    while (!silent_ && !held_ && !vanished_ && !vanish) {
        const std::optional<std::size_t> stepAt =
            nextStep_ < steps_.size() ? triggerOf(steps_[nextStep_]) : std::nullopt;
        const bool repeatDue = repeat_ && repeat_->next <= received_.size();
        if (!stepAt && !repeatDue)
            break;
        // The repeat goes first only if its point lies before the step's or no step is due.
        if (!stepAt || (repeatDue && repeat_->next < *stepAt)) {
            out.push_back(repeat_->answer);
            answered_.push_back(repeat_->answer);
            repeat_->next += repeat_->period;
            continue;
        }
        if (repeat_ && repeat_->next == *stepAt)
            repeat_->next += repeat_->period; // the step answers in the repeat's place
        const Step& step = steps_[nextStep_++];
        seenFrom_ = *stepAt;
        switch (step.action) {
        case Action::Answer:
            out.push_back(step.answer);
            answered_.push_back(step.answer);
            break;
        case Action::Hold:
            held_ = step.answer;
            holding_ = true;
            break;
        case Action::Silence:
            silent_ = true;
            break;
        case Action::Vanish:
            vanish = true;
            break;
        }
    }
    return out;
}

void FakeModule::write(const std::vector<Bytes>& answers) {
    for (const Bytes& answer : answers)
        pty_.send(answer);
}

// Runs on whichever thread played the vanish step. vanished_ is set last, so whoever sees it true
// knows the line is already closed.
void FakeModule::closeFarEnd() {
    if (notifier_) {
        // Possibly inside the notifier's own signal: it goes once the signal is done.
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    pty_.hangUp();
    vanished_ = true;
}

} // namespace velno::testing
