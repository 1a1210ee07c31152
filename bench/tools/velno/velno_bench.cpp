// velno as a production bench runs it, two figures:
//
// 1. Wall time of one `velno download` that flashes three virtual modules at once, against the
//    same download to one module alone, measured in the same run. Each module paces its
//    pseudo-terminal at 115200 baud, so the line time is the same for each and the figure shows
//    what running the ports side by side costs.
// 2. From starting `velno send CL 0` until its 4 bytes can be read at the far end of the
//    pseudo-terminal, the process's start included.
//
// Prints its figures.
#include "images/image_rom_files.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"
#include "testing/bmp_fixture.h"
#include "testing/pty_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace velno;

struct VirtualModule {
    sim::ModuleModel model;
    std::unique_ptr<sim::PtyModuleHost> host;
    VirtualModule() {
        sim::SimOptions options;
        options.baud = 115200;
        host = std::make_unique<sim::PtyModuleHost>(model, options);
        host->createPty();
    }
};

// Runs velno to its end with the event loop turning; returns the wall time in ms, -1 on failure.
double runVelno(const QStringList& args) {
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(VELNO_PATH), args);
    if (!process.waitForStarted(10000))
        return -1;
    while (process.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (process.exitCode() != 0) {
        std::fprintf(stderr, "velno failed: %s\n", process.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void flashingSideBySide(const std::filesystem::path& folder, int rounds) {
    const ImageRomBuild build = buildImageRomInFolder(folder);
    const int pages = build.RomTotalSize / 256 + 1;
    const double lineMs = (17.0 + pages * 261.0 + pages + 2) * 10 * 1000 / 115200;
    std::vector<double> alone, three;
    const QString dir = QString::fromStdString(folder.string());
    for (int round = 0; round < rounds; ++round) {
        {
            VirtualModule a;
            alone.push_back(runVelno({"--port", a.host->portName(), "download", dir}));
        }
        {
            VirtualModule a, b, c;
            three.push_back(runVelno({"--port", a.host->portName(), "--port", b.host->portName(),
                                      "--port", c.host->portName(), "download", dir}));
            for (const VirtualModule* m : {&a, &b, &c})
                if (!std::equal(build.rom.begin(), build.rom.end(),
                                m->model.flash().bytes().begin()))
                    std::printf("  a module's flash does not hold the image ROM\n");
        }
    }
    const double one = median(alone);
    const double all = median(three);
    std::printf("download of %d pages at 115200 baud (virtual modules), median of %d:\n", pages,
                rounds);
    std::printf("  one module alone       %8.1f ms (line time %.1f ms)\n", one, lineMs);
    std::printf("  three modules at once  %8.1f ms = %.3f x one alone (goal <= 1.1 x)\n", all,
                all / one);
}

void sendStartToPacket(int rounds) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        testing::PtyPair line;
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(VELNO_PATH),
                      {"--port", QString::fromStdString(line.slavePath()), "send", "CL", "0"});
        const Bytes got = line.receive(4, std::chrono::milliseconds(10000));
        const double ms = clock.nsecsElapsed() / 1e6;
        process.waitForFinished(10000);
        if (got.size() == 4)
            times.push_back(ms);
    }
    if (times.empty()) {
        std::printf("velno send CL 0: no packet arrived\n");
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("velno send CL 0, start of the process to the packet at the far end, %zu runs:\n",
                times.size());
    std::printf("  min %.1f ms, median %.1f ms, max %.1f ms (goal <= 100 ms)\n", times.front(),
                median(times), times.back());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    fixture::TempDir dir;
    // Four 320 x 240 images: 38432 bytes of records, 151 pages.
    for (std::uint8_t i = 0; i < 4; ++i)
        fixture::writeFile(dir.path() / ("img" + std::to_string(i) + ".bmp"),
                           fixture::makeBmp({320, 240, 1, static_cast<std::uint8_t>(i + 1)}));
    flashingSideBySide(dir.path(), 3);
    sendStartToPacket(21);
    return 0;
}
