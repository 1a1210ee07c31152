// The flash download as the panel runs it (a FlashDownloadJob of the line owner), three figures:
//
// 1. Wall time of a full 102400-byte image ROM (401 pages) against the virtual module on a
//    paced pseudo-terminal (19200 and 115200 baud, no erase or programming time), set against
//    the line time of the bytes exchanged: 10 bits a byte, both directions, one after the other
//    as the lock-step exchange has them.
//    The same against a peer of the bench's own that paces the line exactly, to tell the
//    panel's cost from the virtual module's pacing steps.
// 2. Turnaround: from the moment a ready byte is written at the far end until the first byte of
//    the next page can be read there, with a peer on its own thread that answers at once.
// 3. The longest stall of the event loop during the 19200-baud download: the largest gap
//    between the ticks of a 1 ms timer, less the millisecond.
//
// Run offscreen; prints its figures.
#include "images/image_rom.h"
#include "protocol/line_settings.h"
#include "serial/flash_download_job.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"
#include "tests/images/bmp_fixture.h"
#include "tests/support/pty_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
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

// Ten 320 x 240 images and one of 32 x 1578: records of 9608 x 10 + 6320 = 102400 bytes.
velno::ImageRomBuild fullRom() {
    velno::ImageFolder folder;
    folder.path = "bench";
    const auto add = [&](const std::string& name, const Bytes& file) {
        folder.entries.push_back(
            {name,
             [file] {
                 return velno::FileHeadResult(velno::FileHead{file, file.size()});
             },
             file.size()});
    };
    for (int i = 0; i < 10; ++i)
        add("img" + std::to_string(i) + ".bmp",
            velno::fixture::makeBmp({320, 240, 1, std::uint8_t(i)}));
    add("tall.bmp", velno::fixture::makeBmp({32, 1578, 1, 42}));
    return velno::BuildImageRom(folder);
}

// Runs one download on `link` and returns its wall time in seconds, or -1 when it failed.
// `stallMs`, when given, receives the longest gap between two ticks of a 1 ms timer, less 1 ms.
double runDownload(velno::SerialLink& link, const velno::ImageRomBuild& rom,
                   double* stallMs = nullptr) {
    velno::LineOwner line(link);
    auto* job = new velno::FlashDownloadJob(rom.rom, rom.RomTotalSize);
    velno::download::Outcome outcome = velno::download::Outcome::LinkLost;
    QEventLoop loop;
    QObject::connect(job, &velno::LineJob::finished, &loop, [&] {
        outcome = job->outcome().value_or(velno::download::Outcome::LinkLost);
        if (job->userMessage())
            std::fprintf(stderr, "message: %s\n", job->userMessage()->text.c_str());
        loop.quit();
    });
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    ticker.start(1);
    if (line.start(job))
        loop.exec();
    ticker.stop();
    if (stallMs)
        *stallMs = std::max(0.0, double(longestGapNs) / 1e6 - 1.0);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return outcome == velno::download::Outcome::Done ? seconds : -1;
}

int pacedFigure(int baud, const velno::ImageRomBuild& rom) {
    velno::sim::ModuleModel model;
    velno::sim::SimOptions options;
    options.baud = baud;
    auto* host = new velno::sim::PtyModuleHost(model, options);
    if (!host->createPty()) {
        std::fprintf(stderr, "cannot open a pseudo-terminal\n");
        return 1;
    }
    // The module runs on its own thread, as a real one runs beside the PC.
    QThread thread;
    host->moveToThread(&thread);
    thread.start();

    velno::SerialLink link;
    if (!link.open(host->portName(), QStringLiteral("%1,N,8,1").arg(baud))) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(host->portName()));
        return 1;
    }
    double stallMs = 0;
    const double wall = runDownload(link, rom, &stallMs);
    link.close();
    QMetaObject::invokeMethod(
        host, [host] { delete host; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    if (wall < 0) {
        std::fprintf(stderr, "the download at %d baud did not complete\n", baud);
        return 1;
    }

    const std::size_t out = kHead + std::size_t(kPages) * kPageWithWrite; // 104678
    const std::size_t in = 1 + std::size_t(kPages) + 1;                   // ack, 402 ready bytes
    const double lineOut = seconds(velno::lineTime(out, {.baud = baud}));
    const double line = seconds(velno::lineTime(out + in, {.baud = baud}));
    const double goal = baud <= 19200 ? 1.02 : 1.05;
    std::printf("%6d baud: %zu bytes out, %zu in; line time %.3f s (out alone %.3f s); "
                "wall %.3f s; ratio %.4f (goal <= %.2f), against out alone %.4f\n",
                baud, out, in, line, lineOut, wall, wall / line, goal, wall / lineOut);
    std::printf("%6d baud: longest event-loop stall during the download %.3f ms (goal <= 5 ms)\n",
                baud, stallMs);
    return 0;
}

// The same download against a peer of our own on its own thread that paces the line exactly:
// each byte the panel writes reaches the module one byte time after the previous one (10 bits a
// byte), and each answer byte reaches the panel one byte time after the module sent it. It
// separates the panel's own cost from the virtual module's 2 ms pacing steps.
int exactPacedFigure(int baud, const velno::ImageRomBuild& rom) {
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
    const double wall = runDownload(link, rom);
    peer.join();
    if (!ok || wall < 0) {
        std::fprintf(stderr, "the exactly paced download at %d baud did not complete\n", baud);
        return 1;
    }
    const std::size_t out = kHead + std::size_t(kPages) * kPageWithWrite;
    const std::size_t in = 1 + std::size_t(kPages) + 1;
    const double line = seconds(velno::lineTime(out + in, {.baud = baud}));
    const double goal = baud <= 19200 ? 1.02 : 1.05;
    std::printf("%6d baud, exactly paced peer: line time %.3f s; wall %.3f s; ratio %.4f "
                "(goal <= %.2f)\n",
                baud, line, wall, wall / line, goal);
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
    const double wall = runDownload(link, rom);
    peer.join();
    if (!ok || wall < 0 || us.size() != std::size_t(kPages)) {
        std::fprintf(stderr, "the unpaced download did not complete\n");
        return 1;
    }
    std::sort(us.begin(), us.end());
    std::printf("turnaround, ready byte to the next page's first byte, %d pages: median %.3f ms, "
                "p95 %.3f ms, max %.3f ms (goal: median <= 1 ms); whole unpaced download %.3f s\n",
                kPages, us[us.size() / 2] / 1000, us[us.size() * 95 / 100] / 1000, us.back() / 1000,
                wall);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    // with the machine's load: three runs show the spread.
    for (int run = 0; run < 3; ++run)
        if (int rc = pacedFigure(115200, rom))
            return rc;
    for (int run = 0; run < 3; ++run)
        if (int rc = exactPacedFigure(115200, rom))
            return rc;
    if (int rc = pacedFigure(19200, rom))
        return rc;
    if (int rc = exactPacedFigure(19200, rom))
        return rc;
    return 0;
}
