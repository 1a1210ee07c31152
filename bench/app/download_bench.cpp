// The flash download as the panel runs it (a FlashDownloadJob of the line owner):
//
// 1. Wall time of a full 102400-byte image ROM (401 pages) against the virtual module on a
//    paced pseudo-terminal (19200 and 115200 baud, no erase or programming time), set against
//    the line time of the bytes exchanged: 10 bits a byte, both directions, one after the other
//    as the lock-step exchange has them.
//    The same against a peer of the bench's own that paces the line exactly, to tell the
//    panel's cost from the virtual module's pacing steps.
// 2. Turnaround: from the moment a ready byte is written at the far end until the first byte of
//    the next page can be read there, with a peer on its own thread that answers at once.
// 3. The longest stall of the event loop during each download: the largest gap between the
//    ticks of a 1 ms timer, less the millisecond, with its 99th percentile. Beside it the same
//    measure, for as long, of two controls: the idle event loop (the machine's noise floor), and
//    the idle event loop while the virtual module runs the same download for a plain thread (its
//    thread and its pacing compete for the cores, the panel does nothing). For the longest gap
//    the bench tells how long the GUI thread ran, stood ready while other threads had the cores,
//    and slept; and of all event handlers the longest and the one that took most CPU time.
//
// Run offscreen; prints its figures. --verbose lists the events of each longest gap; --runs N
// sets the downloads of each kind at 115200 baud (3); --fast leaves out the 19200-baud ones.
#include "bench/support/event_loop_meter.h"
#include "bench/support/virtual_download.h"
#include "images/flash_download.h"
#include "images/image_rom.h"
#include "protocol/line_settings.h"
#include "serial/flash_download_job.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "testing/pty_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

using velno::Bytes;
using Clock = std::chrono::steady_clock;

double seconds(std::chrono::nanoseconds t) {
    return std::chrono::duration<double>(t).count();
}

constexpr int kPages = 401;
constexpr std::size_t kPageWithWrite = 261;
constexpr std::size_t kHead = 17; // request, page count, "ErasE"

struct LoopResult {
    double wallSeconds = -1; // -1: the download failed
    double startMs = 0;      // LineOwner::start(): the job's begin() and its first write
    double startCpuMs = 0;   // the GUI thread's CPU time in it
    velno::bench::LoopFigures loop;
};

// The longest stalls of every measurement, by what was measured, for the summary.
std::map<std::string, std::vector<double>> stalls;
std::map<std::string, double> handlerCpuMs;
std::map<std::string, double> tickCpuMs;

void record(int baud, const std::string& what, const velno::bench::LoopFigures& f) {
    const std::string key = std::to_string(baud) + "|" + what;
    stalls[key].push_back(f.longestStallMs);
    handlerCpuMs[key] = std::max(handlerCpuMs[key], double(f.costliestHandler.cpuNs) / 1e6);
    tickCpuMs[key] = std::max(tickCpuMs[key], double(f.costliestTick.cpuNs) / 1e6);
}

// Runs one download on `link`: its wall time (-1 when it failed) and how freely the event loop
// turned meanwhile.
LoopResult runDownload(velno::SerialLink& link, const velno::ImageRomBuild& rom) {
    velno::LineOwner line(link);
    auto* job = new velno::FlashDownloadJob(rom.rom, rom.RomTotalSize);
    QPointer<velno::FlashDownloadJob> watched(job);
    velno::download::Outcome outcome = velno::download::Outcome::LinkLost;
    QEventLoop loop;
    QObject::connect(job, &velno::LineJob::finished, &loop, [&] {
        outcome = job->outcome().value_or(velno::download::Outcome::LinkLost);
        if (job->userMessage())
            std::fprintf(stderr, "message: %s\n", job->userMessage()->text.c_str());
        loop.quit();
    });
    LoopResult result;
    QElapsedTimer timer;
    {
        velno::bench::EventLoopMeter meter([&]() -> std::string {
            if (!watched)
                return "after the end";
            return "page " + std::to_string(watched->machine().pagesSent()) + " sent";
        });
        timer.start();
        const std::int64_t cpu = velno::bench::threadCpuNs();
        // The job's end is told from the event loop, even when it ended in its start.
        (void)line.start(job);
        result.startMs = double(timer.nsecsElapsed()) / 1e6;
        result.startCpuMs = double(velno::bench::threadCpuNs() - cpu) / 1e6;
        loop.exec();
        result.loop = meter.figures();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (outcome == velno::download::Outcome::Done)
        result.wallSeconds = seconds;
    return result;
}

using velno::bench::idleLoop;
using velno::bench::printAccount;

void printLoop(const char* what, int baud, const velno::bench::LoopFigures& f, bool verbose) {
    std::printf("%6d baud, %s: longest gap less 1 ms %.3f ms, p99 %.3f ms, p99.9 %.3f ms "
                "(%zu ticks)\n",
                baud, what, f.longestStallMs, f.p99StallMs, f.p999StallMs, f.ticks);
    printAccount(f, verbose);
    record(baud, what, f);
}

struct Options {
    bool verbose = false; // the account of each longest gap
    int runs = 3;         // downloads at 115200 baud of each kind
    bool slow = true;     // the 19200-baud downloads too
};

using velno::bench::fullRom;
using velno::bench::VirtualModule;

void printRatio(int baud, const char* peer, double wall) {
    const std::size_t out = kHead + std::size_t(kPages) * kPageWithWrite; // 104678
    const std::size_t in = 1 + std::size_t(kPages) + 1;                   // ack, 402 ready bytes
    const double lineOut = seconds(velno::lineTime(out, {.baud = baud}));
    const double line = seconds(velno::lineTime(out + in, {.baud = baud}));
    const double goal = baud <= 19200 ? 1.02 : 1.05;
    if (!*peer)
        std::printf("%6d baud: %zu bytes out, %zu in; line time %.3f s (out alone %.3f s); "
                    "wall %.3f s; ratio %.4f (goal <= %.2f), against out alone %.4f\n",
                    baud, out, in, line, lineOut, wall, wall / line, goal, wall / lineOut);
    else
        std::printf("%6d baud, %s: line time %.3f s; wall %.3f s; ratio %.4f (goal <= %.2f)\n",
                    baud, peer, line, wall, wall / line, goal);
}

// The panel's download against the virtual module. `wall` receives its wall time.
int pacedFigure(int baud, const velno::ImageRomBuild& rom, const Options& options, double* wall) {
    VirtualModule module(baud);
    velno::SerialLink link;
    if (!module.ok() || !link.open(module.portName(), QStringLiteral("%1,N,8,1").arg(baud))) {
        std::fprintf(stderr, "cannot open a pseudo-terminal\n");
        return 1;
    }
    const LoopResult r = runDownload(link, rom);
    link.close();
    if (r.wallSeconds < 0) {
        std::fprintf(stderr, "the download at %d baud did not complete\n", baud);
        return 1;
    }
    *wall = r.wallSeconds;
    printRatio(baud, "", r.wallSeconds);
    std::printf("%6d baud: longest event-loop stall during the download %.3f ms (goal <= 5 ms); "
                "p99 %.3f ms, p99.9 %.3f ms\n",
                baud, r.loop.longestStallMs, r.loop.p99StallMs, r.loop.p999StallMs);
    printAccount(r.loop, options.verbose);
    std::printf("        job start %.3f ms, %.3f ms of it on the CPU\n", r.startMs, r.startCpuMs);
    record(baud, "download, virtual module", r.loop);
    return 0;
}

// Plays the panel's part of a download on the line at `path` from a plain thread, without any
// event loop: the same machine, the same bytes. It keeps the virtual module exactly as busy as
// the panel's download does while the GUI thread has nothing to do.
bool downloadWithoutPanel(const std::string& path, const velno::ImageRomBuild& rom) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    velno::FlashDownload machine(rom.rom, rom.RomTotalSize);
    bool ok = true;
    const auto carryOut = [&](velno::DownloadActions actions) {
        for (auto& action : actions) {
            if (std::holds_alternative<velno::download::DiscardInput>(action)) {
                tcflush(fd, TCIFLUSH);
            } else if (const auto* w = std::get_if<velno::download::Write>(&action)) {
                std::size_t done = 0;
                while (done < w->bytes.size()) {
                    const ssize_t n = ::write(fd, w->bytes.data() + done, w->bytes.size() - done);
                    if (n <= 0) {
                        ok = false;
                        return;
                    }
                    done += std::size_t(n);
                }
            }
        }
    };
    carryOut(machine.start(Clock::now()));
    std::uint8_t buffer[256];
    while (ok && !machine.finished()) {
        const auto due = machine.deadline().value_or(Clock::now());
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(std::max<std::int64_t>(0, left.count()))) > 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                carryOut(machine.onBytes({buffer, std::size_t(n)}, Clock::now()));
        } else {
            carryOut(machine.onTimer(Clock::now()));
        }
    }
    ::close(fd);
    return ok && machine.outcome() == velno::download::Outcome::Done;
}

constexpr const char* kIdle = "idle event loop (control)";
constexpr const char* kModuleBusy =
    "idle while the virtual module downloads for a plain thread (control)";
constexpr const char* kExact = "exactly paced peer, event loop during the download";

// The controls beside a download that took `wall` seconds, measured the same way for as long:
// the event loop idle, and idle while the virtual module runs the same download for a plain
// thread (the module's thread and its pacing compete for the cores, the panel does nothing).
int controls(int baud, double wall, const velno::ImageRomBuild& rom, const Options& options) {
    printLoop(kIdle, baud, idleLoop(wall), options.verbose);
    VirtualModule module(baud);
    if (!module.ok()) {
        std::fprintf(stderr, "cannot open a pseudo-terminal\n");
        return 1;
    }
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread driver([&] {
        ok = downloadWithoutPanel(module.portName().toStdString(), rom);
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(50);
    velno::bench::LoopFigures busy;
    {
        velno::bench::EventLoopMeter meter;
        loop.exec();
        busy = meter.figures();
    }
    driver.join();
    if (!ok) {
        std::fprintf(stderr, "the download without the panel at %d baud did not complete\n", baud);
        return 1;
    }
    printLoop(kModuleBusy, baud, busy, options.verbose);
    return 0;
}

// The same download against a peer of our own on its own thread that paces the line exactly:
// each byte the panel writes reaches the module one byte time after the previous one (10 bits a
// byte), and each answer byte reaches the panel one byte time after the module sent it. It
// separates the panel's own cost from the virtual module's 2 ms pacing steps and its thread.
int exactPacedFigure(int baud, const velno::ImageRomBuild& rom, const Options& options) {
    velno::testing::PtyPair pty;
    velno::SerialLink link;
    if (!pty.ok() || !link.open(QString::fromStdString(pty.slavePath()))) {
        std::fprintf(stderr, "cannot open a pseudo-terminal\n");
        return 1;
    }
    const int fd = pty.masterFd();
    const auto byteTime = velno::lineTime(1, {.baud = baud});
    std::atomic<bool> ok{true};
    std::thread peer([&] {
        Clock::time_point lineFree = Clock::now();
        std::uint8_t buffer[4096];
        // Takes `count` bytes off the line as a UART would: they arrive one byte time apart.
        const auto receive = [&](std::size_t count) {
            std::size_t got = 0;
            while (got < count) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 3000) <= 0)
                    return false;
                const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got));
                if (n <= 0)
                    continue;
                lineFree = std::max(lineFree, Clock::now()) + byteTime * n;
                got += std::size_t(n);
            }
            std::this_thread::sleep_until(lineFree);
            return true;
        };
        // One answer byte: it reaches the panel one byte time after the module sends it.
        const auto answer = [&](std::uint8_t byte) {
            lineFree += byteTime;
            std::this_thread::sleep_until(lineFree);
            return ::write(fd, &byte, 1) == 1;
        };
        if (!receive(10) || !answer('K') || !receive(7) || !answer(0x06)) {
            ok = false;
            return;
        }
        for (int k = 0; k < kPages; ++k)
            if (!receive(kPageWithWrite) || !answer(0x06)) {
                ok = false;
                return;
            }
    });
    const LoopResult r = runDownload(link, rom);
    peer.join();
    if (!ok || r.wallSeconds < 0) {
        std::fprintf(stderr, "the exactly paced download at %d baud did not complete\n", baud);
        return 1;
    }
    printRatio(baud, "exactly paced peer", r.wallSeconds);
    printLoop(kExact, baud, r.loop, options.verbose);
    std::printf("        job start %.3f ms, %.3f ms of it on the CPU\n", r.startMs, r.startCpuMs);
    return 0;
}

int turnaroundFigure(const velno::ImageRomBuild& rom) {
    velno::testing::PtyPair pty;
    velno::SerialLink link;
    if (!pty.ok() || !link.open(QString::fromStdString(pty.slavePath()))) {
        std::fprintf(stderr, "cannot open a pseudo-terminal\n");
        return 1;
    }
    const int fd = pty.masterFd();
    std::vector<double> us;
    std::atomic<bool> ok{true};
    std::thread peer([&] {
        std::uint8_t buffer[4096];
        // Reads exactly `count` bytes; the time of the first one when asked.
        const auto take = [&](std::size_t count, Clock::time_point* first) {
            std::size_t got = 0;
            while (got < count) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 3000) <= 0)
                    return false;
                const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got));
                if (n <= 0)
                    continue;
                if (got == 0 && first)
                    *first = Clock::now();
                got += std::size_t(n);
            }
            return true;
        };
        const std::uint8_t ack = 'K';
        const std::uint8_t ready = 0x06;
        if (!take(10, nullptr) || ::write(fd, &ack, 1) != 1 || !take(7, nullptr)) {
            ok = false;
            return;
        }
        for (int k = 0; k < kPages; ++k) {
            const auto sent = Clock::now();
            Clock::time_point first;
            if (::write(fd, &ready, 1) != 1 || !take(kPageWithWrite, &first)) {
                ok = false;
                return;
            }
            us.push_back(std::chrono::duration<double, std::micro>(first - sent).count());
        }
        (void)!::write(fd, &ready, 1);
    });
    const LoopResult r = runDownload(link, rom);
    peer.join();
    if (!ok || r.wallSeconds < 0 || us.size() != std::size_t(kPages)) {
        std::fprintf(stderr, "the unpaced download did not complete\n");
        return 1;
    }
    std::sort(us.begin(), us.end());
    std::printf("turnaround, ready byte to the next page's first byte, %d pages: median %.3f ms, "
                "p95 %.3f ms, max %.3f ms (goal: median <= 1 ms); whole unpaced download %.3f s\n",
                kPages, us[us.size() / 2] / 1000, us[us.size() * 95 / 100] / 1000, us.back() / 1000,
                r.wallSeconds);
    return 0;
}

// One baud rate: `runs` downloads against the virtual module, each followed by its controls,
// then as many against the exactly paced peer.
int figuresAt(int baud, int runs, const velno::ImageRomBuild& rom, const Options& options) {
    for (int run = 0; run < runs; ++run) {
        double wall = 0;
        if (int rc = pacedFigure(baud, rom, options, &wall))
            return rc;
        if (int rc = controls(baud, wall, rom, options))
            return rc;
    }
    for (int run = 0; run < runs; ++run)
        if (int rc = exactPacedFigure(baud, rom, options))
            return rc;
    // The spread of each kind side by side: the download's figure beside the machine's own.
    std::printf("%6d baud, longest stall of %d run(s), least-most (most CPU time in one event "
                "handler; in one of the meter's ticks):\n",
                baud, runs);
    for (const char* what : {"download, virtual module", kExact, kIdle, kModuleBusy}) {
        const std::string key = std::to_string(baud) + "|" + what;
        auto& v = stalls[key];
        std::sort(v.begin(), v.end());
        std::printf("        %-70s %8.3f-%.3f ms (%.3f ms; %.3f ms)\n", what, v.front(), v.back(),
                    handlerCpuMs[key], tickCpuMs[key]);
    }
    return 0;
}

} // namespace

// Options: --verbose (what the GUI thread did in each longest gap), --runs N (downloads of each
// kind at 115200 baud, 3 by default), --fast (leaves out the 19200-baud downloads).
int main(int argc, char** argv) {
    velno::bench::LoopTimingApplication app(argc, argv);
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose")
            options.verbose = true;
        else if (arg == "--fast")
            options.slow = false;
        else if (arg == "--runs" && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: download_bench [--verbose] [--runs N] [--fast]\n");
            return 2;
        }
    }
    const velno::ImageRomBuild rom = fullRom();
    if (rom.RomTotalSize != 102400) {
        std::fprintf(stderr, "the image ROM holds %d bytes, not 102400\n", rom.RomTotalSize);
        return 1;
    }
    std::printf("flash download of a full image ROM: %d bytes of records, %d pages\n",
                rom.RomTotalSize, kPages);
    if (int rc = turnaroundFigure(rom))
        return rc;
    // The faster line is more sensitive to how quickly a sleeping thread wakes, which varies
    // with the machine's load: several runs show the spread.
    if (int rc = figuresAt(115200, options.runs, rom, options))
        return rc;
    if (options.slow)
        if (int rc = figuresAt(19200, 1, rom, options))
            return rc;
    return 0;
}
