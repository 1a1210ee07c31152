#pragma once

// How freely the GUI thread's event loop turns: the gaps between the ticks of a 1 ms timer, and
// for the longest gap what the thread did meanwhile.
//
// A gap is the time from one tick to the next; less the millisecond it is the stall. For the
// longest gap the meter keeps its account: how long the thread ran (its CPU time), how long it
// stood ready on the run queue while other threads had the cores (the kernel's schedstat), and
// the events it handled meanwhile (through LoopTimingRecorder), the longest of them named.
// Whatever is left of the gap the thread slept, waiting for its next event.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMetaEnum>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace velno::bench {

inline std::int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline std::int64_t threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One event the GUI thread handled: when, for how long, and to whom.
struct HandledEvent {
    std::int64_t startNs = 0;
    std::int64_t durationNs = 0;
    std::int64_t cpuNs = 0; // the thread's CPU time in it
    long blocked = 0;       // times the thread gave up the core in it: it waited in the kernel
    long preempted = 0;     // times the scheduler took the core from it
    int type = 0;
    int timerInterval = -1; // the QTimer's interval, for a QTimer's event
    const char* receiverClass = "";
    const char* parentClass = "";
};

// The events of one kind: how many, their CPU time, and the one that took most of it.
struct HandlerTotals {
    long count = 0;
    std::int64_t cpuNs = 0;
    HandledEvent costliest;
};

// Times every event the application's main thread hands to a receiver (the outermost ones only:
// nested sends count in their caller). The last events stay in a ring. The application is a
// BasicLoopTimingApplication, which sends each event through timed().
class LoopTimingRecorder {
public:
    LoopTimingRecorder() : ring_(4096) {}
    virtual ~LoopTimingRecorder() = default;
    LoopTimingRecorder(const LoopTimingRecorder&) = delete;
    LoopTimingRecorder& operator=(const LoopTimingRecorder&) = delete;

    // Hands `event` to `receiver` through `deliver` (the application's own notify).
    template <typename Deliver> bool timed(QObject* receiver, QEvent* event, Deliver&& deliver) {
        if (depth_ > 0 || QThread::currentThread() != QCoreApplication::instance()->thread())
            return deliver();
        ++depth_;
        HandledEvent& e = ring_[next_ % ring_.size()];
        e.type = int(event->type());
        e.receiverClass = receiver->metaObject()->className();
        e.parentClass = receiver->parent() ? receiver->parent()->metaObject()->className() : "";
        const auto* timer = qobject_cast<const QTimer*>(receiver);
        e.timerInterval = timer ? timer->interval() : -1;
        rusage before{};
        getrusage(RUSAGE_THREAD, &before);
        const std::int64_t cpu = threadCpuNs();
        e.startNs = monotonicNs();
        const bool handled = deliver();
        e.durationNs = monotonicNs() - e.startNs;
        e.cpuNs = threadCpuNs() - cpu;
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        e.blocked = after.ru_nvcsw - before.ru_nvcsw;
        e.preempted = after.ru_nivcsw - before.ru_nivcsw;
        if (receiver == ownTicker_) {
            if (e.cpuNs > costliestOwn_.cpuNs)
                costliestOwn_ = e;
        } else {
            if (e.durationNs > longest_.durationNs)
                longest_ = e;
            if (e.cpuNs > costliest_.cpuNs)
                costliest_ = e;
            HandlerTotals& kind =
                byKind_[{e.receiverClass, e.parentClass, e.type, e.timerInterval}];
            ++kind.count;
            kind.cpuNs += e.cpuNs;
            if (e.cpuNs >= kind.costliest.cpuNs)
                kind.costliest = e;
        }
        ++next_;
        --depth_;
        return handled;
    }

    // The events that overlap [fromNs, toNs], oldest first, as far as the ring reaches.
    std::vector<HandledEvent> eventsBetween(std::int64_t fromNs, std::int64_t toNs) const {
        std::vector<HandledEvent> out;
        const std::size_t kept = std::min<std::size_t>(next_, ring_.size());
        for (std::size_t i = next_ - kept; i < next_; ++i) {
            const HandledEvent& e = ring_[i % ring_.size()];
            if (e.startNs + e.durationNs >= fromNs && e.startNs <= toNs)
                out.push_back(e);
        }
        return out;
    }

    // Since the last reset, the meter's own ticks left out: the event that took longest, and the
    // one that took the most CPU time (the program's own cost, whatever the scheduler did).
    const HandledEvent& longestEvent() const { return longest_; }
    const HandledEvent& costliestEvent() const { return costliest_; }
    // The meter's tick that was charged the most CPU time. A tick only reads two clocks, so this
    // is what the CPU-time measure itself is worth on the machine.
    const HandledEvent& costliestOwnEvent() const { return costliestOwn_; }
    void resetLongestEvent(const QObject* ownTicker) {
        ownTicker_ = ownTicker;
        longest_ = costliest_ = costliestOwn_ = HandledEvent{};
        byKind_.clear();
    }

    // Since the last reset, the events of each kind (receiver's class, its parent's, the event's
    // type and the timer's interval), the meter's own ticks left out, costliest first.
    std::vector<HandlerTotals> handlerKinds() const {
        std::vector<HandlerTotals> out;
        for (const auto& entry : byKind_)
            out.push_back(entry.second);
        std::sort(out.begin(), out.end(), [](const HandlerTotals& a, const HandlerTotals& b) {
            return a.costliest.cpuNs > b.costliest.cpuNs;
        });
        return out;
    }

    // The running application's recorder; null when the application does not time its events.
    static LoopTimingRecorder* current() {
        return dynamic_cast<LoopTimingRecorder*>(QCoreApplication::instance());
    }

private:
    std::vector<HandledEvent> ring_;
    HandledEvent longest_;
    HandledEvent costliest_;
    HandledEvent costliestOwn_;
    std::map<std::tuple<const char*, const char*, int, int>, HandlerTotals> byKind_;
    const QObject* ownTicker_ = nullptr;
    std::size_t next_ = 0;
    int depth_ = 0;
};

// An application (QCoreApplication, or QApplication for a program with widgets) that times
// every event of its main thread.
template <typename Application>
class BasicLoopTimingApplication : public Application, public LoopTimingRecorder {
public:
    BasicLoopTimingApplication(int& argc, char** argv) : Application(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        return timed(receiver, event, [&] { return Application::notify(receiver, event); });
    }
};

using LoopTimingApplication = BasicLoopTimingApplication<QCoreApplication>;

// Readable name of an event type: "Timer", "SockAct", "UpdateRequest"…
inline std::string eventTypeName(int type) {
    if (const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type))
        return key;
    return "type " + std::to_string(type);
}

// The longest gap's account.
struct GapAccount {
    double gapMs = 0;      // tick to tick
    double runMs = 0;      // the thread's CPU time meanwhile
    double waitMs = 0;     // ready but not running: other threads had the cores
    double handlersMs = 0; // spent in event handlers (within runMs)
    int events = 0;        // events handled
    HandledEvent longest;  // the longest of them
    double atSeconds = 0;  // when, from the start of the measurement
    std::string phase;     // what the measured work was doing then
    std::vector<std::pair<double, HandledEvent>> handled; // ms from the gap's start, the event
    double sleptMs() const { return std::max(0.0, gapMs - runMs - waitMs); }
};

struct LoopFigures {
    double longestStallMs = 0; // longest gap less 1 ms
    double p99StallMs = 0;     // 99th percentile gap less 1 ms
    double p999StallMs = 0;
    std::size_t ticks = 0;
    GapAccount worst;
    HandledEvent longestHandler;      // the longest event handled, the meter's own ticks left out
    HandledEvent costliestHandler;    // the one that took the most CPU time
    HandledEvent costliestTick;       // the meter's own tick charged the most CPU time
    std::vector<HandlerTotals> kinds; // the events handled by kind, costliest first
};

// Ticks a 1 ms precise timer on the current thread's event loop while it lives.
class EventLoopMeter {
public:
    // `phase` tells what the measured work is doing (read when a new longest gap is seen).
    explicit EventLoopMeter(std::function<std::string()> phase = {}) : phase_(std::move(phase)) {
        schedstat_ = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        gaps_.reserve(1 << 17);
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
        startNs_ = lastNs_ = monotonicNs();
        lastCpuNs_ = threadCpuNs();
        lastWaitNs_ = runQueueWaitNs();
        if (auto* app = LoopTimingRecorder::current())
            app->resetLongestEvent(&ticker_);
        ticker_.start(1);
    }
    ~EventLoopMeter() {
        if (schedstat_ >= 0)
            ::close(schedstat_);
    }
    EventLoopMeter(const EventLoopMeter&) = delete;
    EventLoopMeter& operator=(const EventLoopMeter&) = delete;

    LoopFigures figures() const {
        LoopFigures f;
        f.ticks = gaps_.size();
        f.worst = worst_;
        if (const auto* app = LoopTimingRecorder::current()) {
            f.longestHandler = app->longestEvent();
            f.costliestHandler = app->costliestEvent();
            f.costliestTick = app->costliestOwnEvent();
            f.kinds = app->handlerKinds();
        }
        if (gaps_.empty())
            return f;
        std::vector<std::int64_t> sorted = gaps_;
        std::sort(sorted.begin(), sorted.end());
        const auto stall = [](std::int64_t ns) { return std::max(0.0, double(ns) / 1e6 - 1.0); };
        f.longestStallMs = stall(sorted.back());
        f.p99StallMs = stall(sorted[sorted.size() * 99 / 100]);
        f.p999StallMs = stall(sorted[sorted.size() * 999 / 1000]);
        return f;
    }

private:
    std::int64_t runQueueWaitNs() const {
        if (schedstat_ < 0)
            return 0;
        char text[128];
        const ssize_t n = ::pread(schedstat_, text, sizeof text - 1, 0);
        if (n <= 0)
            return 0;
        text[n] = 0;
        char* end = nullptr;
        std::strtoll(text, &end, 10); // time on the CPU
        return std::strtoll(end, nullptr, 10);
    }

    void tick() {
        const std::int64_t now = monotonicNs();
        const std::int64_t gap = now - lastNs_;
        gaps_.push_back(gap);
        const std::int64_t cpu = threadCpuNs();
        const std::int64_t wait = runQueueWaitNs();
        if (gap > worstGapNs_) {
            worstGapNs_ = gap;
            GapAccount a;
            a.gapMs = double(gap) / 1e6;
            a.runMs = double(cpu - lastCpuNs_) / 1e6;
            a.waitMs = double(wait - lastWaitNs_) / 1e6;
            a.atSeconds = double(lastNs_ - startNs_) / 1e9;
            if (const auto* app = LoopTimingRecorder::current()) {
                for (const HandledEvent& e : app->eventsBetween(lastNs_, now)) {
                    // The tick that ends the gap is still running; it is not part of the gap.
                    if (e.startNs + e.durationNs > now && e.durationNs == 0)
                        continue;
                    const std::int64_t from = std::max(e.startNs, lastNs_);
                    const std::int64_t to = std::min(e.startNs + e.durationNs, now);
                    a.handlersMs += double(std::max<std::int64_t>(0, to - from)) / 1e6;
                    ++a.events;
                    a.handled.push_back({double(e.startNs - lastNs_) / 1e6, e});
                    if (e.durationNs > a.longest.durationNs)
                        a.longest = e;
                }
            }
            if (phase_)
                a.phase = phase_();
            worst_ = a;
        }
        lastNs_ = now;
        lastCpuNs_ = cpu;
        lastWaitNs_ = wait;
    }

    std::function<std::string()> phase_;
    QTimer ticker_;
    int schedstat_ = -1;
    std::int64_t startNs_ = 0;
    std::int64_t lastNs_ = 0;
    std::int64_t lastCpuNs_ = 0;
    std::int64_t lastWaitNs_ = 0;
    std::int64_t worstGapNs_ = 0;
    std::vector<std::int64_t> gaps_;
    GapAccount worst_;
};

// "SockAct to QSocketNotifier (QSerialPort)"
inline std::string describe(const HandledEvent& e) {
    std::string text = eventTypeName(e.type) + " to " + e.receiverClass;
    if (e.timerInterval >= 0)
        text += " of " + std::to_string(e.timerInterval) + " ms";
    if (*e.parentClass)
        text += std::string(" (") + e.parentClass + ")";
    return text;
}

// "gap 7.1 ms at 3.2 s (page 120): ran 0.4 ms, waited for a core 6.5 ms, slept 0.2 ms;
//  12 events, 0.3 ms in handlers, longest 0.2 ms SockAct to QSocketNotifier (QSerialPort)",
// with every event of the gap listed after it when `events` is set.
inline std::string describe(const GapAccount& a, bool events) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "gap %.3f ms at %.2f s%s%s%s: ran %.3f ms, waited for a core %.3f ms, slept "
                  "%.3f ms; %d events, %.3f ms in handlers, longest %.3f ms %s",
                  a.gapMs, a.atSeconds, a.phase.empty() ? "" : " (", a.phase.c_str(),
                  a.phase.empty() ? "" : ")", a.runMs, a.waitMs, a.sleptMs(), a.events,
                  a.handlersMs, double(a.longest.durationNs) / 1e6, describe(a.longest).c_str());
    std::string out = text;
    if (!events)
        return out;
    for (const auto& [atMs, e] : a.handled) {
        std::snprintf(text, sizeof text, "\n          at %+.3f ms: %s, %.3f ms", atMs,
                      describe(e).c_str(), double(e.durationNs) / 1e6);
        out += text;
    }
    return out;
}

// The event loop with nothing to do but the meter's ticks, for `seconds`: the machine's own
// noise floor.
inline LoopFigures idleLoop(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    EventLoopMeter meter;
    loop.exec();
    return meter.figures();
}

// What the GUI thread did in the longest gap, and its event handlers: the longest (with what
// the scheduler did meanwhile) and the costliest in CPU time, the program's own share.
inline void printAccount(const LoopFigures& f, bool verbose) {
    const HandledEvent& l = f.longestHandler;
    const HandledEvent& c = f.costliestHandler;
    std::printf("        longest %s\n", describe(f.worst, verbose).c_str());
    std::printf("        longest event handler %.3f ms, %.3f ms of it on the CPU (preempted %ld, "
                "blocked %ld times): %s\n",
                double(l.durationNs) / 1e6, double(l.cpuNs) / 1e6, l.preempted, l.blocked,
                describe(l).c_str());
    std::printf("        most CPU time in one event handler %.3f ms: %s; in one of the meter's own "
                "ticks %.3f ms\n",
                double(c.cpuNs) / 1e6, describe(c).c_str(), double(f.costliestTick.cpuNs) / 1e6);
}

} // namespace velno::bench
