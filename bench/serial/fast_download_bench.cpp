// A full image ROM (102400 bytes, 401 pages) flashed from a module at its power-up 19200, as
// velno download runs it (a StepRunner on a port of its own), against the virtual module on a
// pseudo-terminal paced at whatever rate the module runs at, on a thread of its own:
//
// - with --fast: the module and the PC side go to 115200, GetID checks, the pages go, and both
//   go back. Its wall time over the line time of the download's bytes at 19200 (goal at most
//   0.19) and at 115200 (goal at most 1.06);
// - without: its wall time over the line time of the bytes exchanged at 19200 (goal at most
//   1.01).
//
// The line time counts 10 bits a byte, both directions one after the other, as the lock-step
// exchange has them. Prints its figures beside their goals. --fast-only leaves out the 55 s of
// the plain download.
#include "bench/support/virtual_download.h"
#include "protocol/line_settings.h"
#include "script/script_steps.h"
#include "serial/step_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>
#include <cstring>

namespace {

using namespace velno;

// The download's bytes: request, page count and "ErasE", 401 pages with their "WritE" to the
// module; "K" and 402 ready bytes back.
constexpr std::uint64_t kDownloadBytes = 10 + 7 + 401 * 261 + 1 + 402;

double lineSeconds(std::uint64_t bytes, int baud) {
    return std::chrono::duration<double>(lineTime(bytes, {.baud = baud})).count();
}

// One download from 19200; its wall time in seconds, -1 when it failed.
double download(const ImageRomBuild& rom, bool fast) {
    bench::VirtualModule module(19200);
    if (!module.ok())
        return -1;
    step::Download d;
    d.rom = rom.rom;
    d.romTotalSize = rom.RomTotalSize;
    d.source = "bench";
    d.fast = fast;
    std::vector<step::Step> steps;
    steps.emplace_back(std::move(d));
    StepRunner runner(StepRunnerSettings{module.portName(), 19200}, std::move(steps));
    QEventLoop loop;
    QObject::connect(&runner, &StepRunner::ended, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    runner.start();
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (runner.outcome() != RunOutcome::Done) {
        std::fprintf(stderr, "the download failed: %s\n", runner.failure().toUtf8().constData());
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool fastOnly = argc > 1 && std::strcmp(argv[1], "--fast-only") == 0;
    const ImageRomBuild rom = bench::fullRom();
    const double at19200 = lineSeconds(kDownloadBytes, 19200);
    const double at115200 = lineSeconds(kDownloadBytes, 115200);
    std::printf("line time of the download's %llu bytes: %.2f s at 19200, %.2f s at 115200\n",
                static_cast<unsigned long long>(kDownloadBytes), at19200, at115200);

    const double fast = download(rom, true);
    if (fast < 0)
        return 1;
    std::printf("download --fast from 19200: %.2f s = %.3f of the 19200 line time (goal <= 0.19), "
                "%.3f of the 115200 line time (goal <= 1.06)\n",
                fast, fast / at19200, fast / at115200);
    if (!fastOnly) {
        const double plain = download(rom, false);
        if (plain < 0)
            return 1;
        std::printf("download at 19200:          %.2f s = %.3f of the 19200 line time (goal <= "
                    "1.01)\n",
                    plain, plain / at19200);
    }
    return 0;
}
