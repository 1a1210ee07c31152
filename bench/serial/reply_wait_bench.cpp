// Figures of the reply wait (a QueryJob of the line owner) over a pseudo-terminal:
//  - reaction: the far end writes the awaited byte -> the wait's job ends (median, p95, max);
//  - CPU time the process spends while waiting out the bound on a silent port.
#include "serial/line_owner.h"
#include "serial/query_job.h"
#include "serial/serial_link.h"
#include "testing/cpu_time.h"
#include "testing/line_on_pty.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs WaitForReply(1) to its end; returns its result and the time it ended.
int waitForOne(velno::LineOwner& line, Clock::time_point* endedAt) {
    auto* job = velno::QueryJob::waitForReply(1);
    int result = -1;
    QEventLoop loop;
    QObject::connect(job, &velno::LineJob::finished, &loop, [&] {
        *endedAt = Clock::now();
        result = job->result();
        loop.quit();
    });
    // The job's end is told from the event loop, even when it ended in its start.
    (void)line.start(job);
    loop.exec();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    velno::testing::LineOnPty bench;
    if (!bench.ok)
        return 1;
    velno::LineOwner& line = bench.line;

    constexpr int kRounds = 300;
    std::vector<double> reactionsUs;
    reactionsUs.reserve(kRounds);
    for (int i = 0; i < kRounds; ++i) {
        std::atomic<long long> sentAt{0};
        std::thread peer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            sentAt = Clock::now().time_since_epoch().count();
            bench.pty.send({0x4B});
        });
        Clock::time_point returnedAt;
        const int result = waitForOne(line, &returnedAt);
        peer.join();
        if (result != 0) {
            std::fprintf(stderr, "round %d: no answer\n", i);
            return 1;
        }
        reactionsUs.push_back((returnedAt.time_since_epoch().count() - sentAt.load()) / 1000.0);
    }
    std::sort(reactionsUs.begin(), reactionsUs.end());
    std::printf("reply wait reaction (byte written by the far end -> wait returns), %d rounds:\n",
                kRounds);
    std::printf("  median %.3f ms   p95 %.3f ms   max %.3f ms   (goal: median <= 1 ms)\n",
                reactionsUs[kRounds / 2] / 1000, reactionsUs[kRounds * 95 / 100] / 1000,
                reactionsUs.back() / 1000);

    const double cpuBefore = velno::testing::processCpuSeconds();
    const auto wallBefore = Clock::now();
    Clock::time_point endedAt;
    const int silent = waitForOne(line, &endedAt);
    const double wallSeconds = std::chrono::duration<double>(endedAt - wallBefore).count();
    const double cpu = velno::testing::processCpuSeconds() - cpuBefore;
    std::printf("silent port: result %d after %.3f s, CPU time %.2f ms   (goal: <= 20 ms)\n",
                silent, wallSeconds, cpu * 1000);
    return 0;
}
