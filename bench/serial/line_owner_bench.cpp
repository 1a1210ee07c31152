// Figures of the line owner over a pseudo-terminal:
//  - the longest stall of the event loop while a baud change waits for its queued bytes and
//    while a large direct print streams (the largest gap between ticks of a 1 ms timer, less
//    the millisecond; goal <= 5 ms), beside the same measure of the idle event loop for as long:
//    the machine's own noise floor, its scheduler's delays;
//  - the process's peak memory growth while a module floods the line with 50 MB that nobody
//    reads (goal <= 16 MB), and the CPU time of the second after the flood (idle again: ~0).
#include "bench/support/event_loop_meter.h"
#include "serial/baud_change_job.h"
#include "serial/direct_print_job.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "testing/cpu_time.h"
#include "testing/line_on_pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using velno::Bytes;

// Runs `job` on `line` to its end; how freely the event loop turned meanwhile, and false when
// it did not end well.
bool measureDuring(velno::LineOwner& line, velno::LineJob* job, velno::bench::LoopFigures* f) {
    QEventLoop loop;
    bool done = false;
    QObject::connect(job, &velno::LineJob::finished, &loop, [&](velno::JobEnd end) {
        done = end == velno::JobEnd::Done;
        loop.quit();
    });
    velno::bench::EventLoopMeter meter;
    // The job's end is told from the event loop, even when it ended in its start.
    (void)line.start(job);
    loop.exec();
    *f = meter.figures();
    return done;
}

// The event loop with nothing to do but the meter's ticks for `ms`: the machine's noise floor.
velno::bench::LoopFigures idleFor(qint64 ms) {
    QEventLoop loop;
    QTimer::singleShot(int(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    velno::bench::EventLoopMeter meter;
    loop.exec();
    return meter.figures();
}

void printFigures(const char* what, double seconds, const velno::bench::LoopFigures& job,
                  const velno::bench::LoopFigures& idle) {
    std::printf("%s: %.2f s, longest event-loop stall %.3f ms (goal <= 5 ms); p99 %.3f ms; most "
                "CPU time in one event handler %.3f ms (%s), in one of the meter's ticks %.3f ms\n",
                what, seconds, job.longestStallMs, job.p99StallMs,
                double(job.costliestHandler.cpuNs) / 1e6,
                velno::bench::describe(job.costliestHandler).c_str(),
                double(job.costliestTick.cpuNs) / 1e6);
    std::printf("  the idle event loop for as long (control): longest gap less 1 ms %.3f ms; p99 "
                "%.3f ms\n",
                idle.longestStallMs, idle.p99StallMs);
    std::printf("  %s\n", velno::bench::describe(job.worst, false).c_str());
}

// Reads and throws away whatever the panel sends, `bytesPerSecond` at most (0: at once).
class Reader {
public:
    Reader(int fd, int bytesPerSecond)
        : thread_([this, fd, bytesPerSecond] {
              char buffer[256];
              while (!stop_) {
                  pollfd p{fd, POLLIN, 0};
                  if (::poll(&p, 1, 20) <= 0)
                      continue;
                  const ssize_t n = ::read(fd, buffer, sizeof buffer);
                  if (n > 0 && bytesPerSecond > 0)
                      std::this_thread::sleep_for(
                          std::chrono::microseconds(std::int64_t(n) * 1000000 / bytesPerSecond));
              }
          }) {}
    ~Reader() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

long peakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    velno::bench::LoopTimingApplication app(argc, argv);
    velno::testing::LineOnPty bench;
    if (!bench.ok)
        return 1;
    velno::LineOwner& line = bench.line;
    line.setBounds(velno::LineBounds{std::chrono::seconds(60), std::chrono::seconds(60)});

    {
        // 36 KiB queued ahead of the rate packet, taken by a far end at the pace of 19200 baud. A
        // pseudo-terminal takes some 20 KiB at once, so the job waits for the line time of the
        // rest, as it waits for a real line.
        Reader reader(bench.pty.masterFd(), 1920);
        line.send(Bytes(36 * 1024, 0x55));
        QElapsedTimer wall;
        wall.start();
        velno::bench::LoopFigures f;
        if (!measureDuring(line, new velno::BaudChangeJob(3, "19200,N,8,1"), &f)) {
            std::fprintf(stderr, "the baud change did not complete\n");
            return 1;
        }
        const qint64 ms = wall.elapsed();
        printFigures("baud change behind 36 KiB at 19200 baud", double(ms) / 1000, f, idleFor(ms));
    }
    {
        Reader reader(bench.pty.masterFd(), 0);
        bench.link.setLineSettings(QStringLiteral("115200,N,8,1"));
        Bytes file(64 * 1024);
        for (std::size_t i = 0; i < file.size(); ++i)
            file[i] = std::uint8_t(i * 13);
        QElapsedTimer wall;
        wall.start();
        velno::bench::LoopFigures f;
        if (!measureDuring(line,
                           new velno::DirectPrintJob(Bytes{0x1B, 0x42, 0x44, 0, 0, 0, 0, 2}, file),
                           &f)) {
            std::fprintf(stderr, "the direct print did not complete\n");
            return 1;
        }
        const qint64 ms = wall.elapsed();
        printFigures("direct print of 64 KiB at 115200 baud", double(ms) / 1000, f, idleFor(ms));
    }

    // The flood: 50 MB from the far end while nothing reads.
    constexpr std::size_t kFlood = 50u * 1024 * 1024;
    const long before = peakKiB();
    const double cpuBefore = velno::testing::processCpuSeconds();
    std::atomic<bool> sent{false};
    std::thread writer([&] {
        const Bytes chunk(64 * 1024, 0xA5);
        for (std::size_t n = 0; n < kFlood; n += chunk.size())
            bench.pty.send(chunk);
        sent = true;
    });
    QElapsedTimer wall;
    wall.start();
    {
        // Sleeps in the event loop; looks every 10 ms whether the whole flood has been taken.
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (sent &&
                bench.link.bytesWaiting() + qint64(bench.link.droppedBytes()) >= qint64(kFlood))
                loop.quit();
        });
        look.start(10);
        loop.exec();
    }
    writer.join();
    const double floodSeconds = double(wall.elapsed()) / 1000;
    const double floodCpu = velno::testing::processCpuSeconds() - cpuBefore;
    const long after = peakKiB();
    const double idleBefore = velno::testing::processCpuSeconds();
    {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double idleCpu = velno::testing::processCpuSeconds() - idleBefore;
    std::printf("flood of 50 MB nobody reads: taken in %.2f s (CPU %.0f ms), %lld bytes kept, "
                "%llu dropped; peak memory growth %.2f MB (goal <= 16 MB); CPU in the second "
                "after %.2f ms\n",
                floodSeconds, floodCpu * 1000, static_cast<long long>(bench.link.bytesWaiting()),
                static_cast<unsigned long long>(bench.link.droppedBytes()),
                double(after - before) / 1024, idleCpu * 1000);
    return 0;
}
