// The flash download as the operator runs it: the whole panel (buildPanel) in a window shown
// offscreen, the BMP page in front, its "Download BMP file" clicked on a folder of the full image
// ROM's pictures (102400 bytes of records, 401 pages), against the virtual module on a thread of
// its own. Everything the real panel does on the GUI thread meanwhile is in the measure: the
// line owner and the job, the page's progress bar and text, the traffic monitor's log and, when
// it is shown, its table; and the window's painting.
//
// For each download: the longest stall of the event loop (the largest gap between the ticks of
// a 1 ms timer, less the millisecond) and its 99th percentile; the event handler that took the
// most CPU time and its receiver; the kinds of handler that cost most; the GUI thread's CPU time
// in all. The downloads run with the traffic monitor hidden, then shown, then shown with its log
// already full (the rows kept at their bound, the oldest dropped). Beside them the same measure of
// the panel idle for as long, the monitor shown (the machine's noise floor).
//
// The click itself (it builds and writes BmpImage.Rom, then starts the job) is timed apart: it
// comes before the first byte of the download.
//
// Run offscreen; prints its figures. --runs N sets the downloads of each kind (2); --baud B the
// line's rate (115200); --only hidden|shown|full|idle runs one kind; --verbose lists the events of
// each longest gap.
#include "app/bmp_page.h"
#include "app/main_window.h"
#include "app/panel_builder.h"
#include "app/traffic_monitor_dock.h"
#include "bench/support/event_loop_meter.h"
#include "bench/support/virtual_download.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "testing/bmp_fixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using velno::bench::LoopFigures;

struct Options {
    int runs = 2;
    int baud = 115200;
    bool verbose = false;
    std::string only; // one kind of run: hidden, shown, full or idle; all when empty
    bool wants(const char* kind) const { return only.empty() || only == kind; }
};

struct RunResult {
    bool done = false;
    double wallSeconds = 0;
    double clickMs = 0;    // the click: the build, the ROM file written, the job started
    double clickCpuMs = 0; // the GUI thread's CPU time in it
    double guiCpuMs = 0;   // the GUI thread's CPU time over the whole download, the click left out
    LoopFigures loop;
};

// The panel as the program builds it, its window shown offscreen at the BMP page, the page's
// folder holding the full ROM's pictures.
class PanelUnderTest {
public:
    bool ready() {
        page_ = panel_.bmp;
        // A box would wait for the operator; its text is printed instead.
        page_->setPresenter([](const velno::UserMessage& message) {
            std::printf("        message: %s\n", message.text.c_str());
        });
        for (const auto& [name, bytes] : velno::bench::fullRomPictures())
            velno::fixture::writeFile(folder_ / name, bytes);
        window_.showPage(4);
        window_.show();
        if (!QTest::qWaitForWindowExposed(&window_))
            return false;
        if (!page_->setFolder(QString::fromStdString(folder_.path().string())))
            return false;
        return QTest::qWaitFor([&] { return page_->folderShown(); }, 60000);
    }

    velno::TrafficMonitorDock& monitor() { return *panel_.monitor; }
    velno::SerialLink& link() { return link_; }

    // One download against a new virtual module at `baud`.
    RunResult download(int baud) {
        RunResult r;
        velno::bench::VirtualModule module(baud);
        if (!module.ok() || !link_.open(module.portName(), QStringLiteral("%1,N,8,1").arg(baud))) {
            std::fprintf(stderr, "cannot open a pseudo-terminal\n");
            return r;
        }
        auto* button = window_.findChild<QPushButton*>(QStringLiteral("Command38"));
        auto* progress = window_.findChild<QLabel*>(QStringLiteral("lblProgress"));
        QEventLoop loop;
        velno::download::Outcome outcome = velno::download::Outcome::LinkLost;
        QObject::connect(page_, &velno::BmpPage::downloadFinished, &loop,
                         [&](velno::download::Outcome o) {
                             outcome = o;
                             loop.quit();
                         });
        QElapsedTimer clock;
        clock.start();
        std::int64_t cpu = velno::bench::threadCpuNs();
        button->click();
        r.clickMs = double(clock.nsecsElapsed()) / 1e6;
        r.clickCpuMs = double(velno::bench::threadCpuNs() - cpu) / 1e6;
        if (page_->downloadRunning()) {
            cpu = velno::bench::threadCpuNs();
            velno::bench::EventLoopMeter meter(
                [progress] { return progress->text().toStdString(); });
            loop.exec();
            r.loop = meter.figures();
            r.guiCpuMs = double(velno::bench::threadCpuNs() - cpu) / 1e6;
        }
        r.wallSeconds = double(clock.nsecsElapsed()) / 1e9;
        r.done = outcome == velno::download::Outcome::Done;
        link_.close();
        return r;
    }

private:
    velno::SerialLink link_;
    velno::LineOwner line_{link_};
    velno::MainWindow window_;
    velno::Panel panel_ = velno::buildPanel(link_, line_, window_);
    velno::BmpPage* page_ = nullptr;
    velno::fixture::TempDir folder_;
};

// "0.412 ms Timer to QTimer of 50 ms (velno::TrafficMonitorDock), 180 times, 21.3 ms in all"
void printKinds(const LoopFigures& f, std::size_t count) {
    for (std::size_t i = 0; i < std::min(count, f.kinds.size()); ++i) {
        const velno::bench::HandlerTotals& k = f.kinds[i];
        std::printf("          %.3f ms %s, %ld times, %.1f ms in all\n",
                    double(k.costliest.cpuNs) / 1e6, velno::bench::describe(k.costliest).c_str(),
                    k.count, double(k.cpuNs) / 1e6);
    }
}

void printLoop(const std::string& what, const LoopFigures& f, bool verbose) {
    std::printf("%s: longest gap less 1 ms %.3f ms (goal <= 5 ms), p99 %.3f ms, p99.9 %.3f ms "
                "(%zu ticks)\n",
                what.c_str(), f.longestStallMs, f.p99StallMs, f.p999StallMs, f.ticks);
    velno::bench::printAccount(f, verbose);
    std::printf("        the kinds of event handler that took most CPU time in one event:\n");
    printKinds(f, 5);
}

// Each kind's figures over its runs, for the summary.
struct Spread {
    std::vector<double> stallMs;
    double p99Ms = 0;
    double handlerCpuMs = 0;
    std::string handler;
    double guiCpuShare = 0; // the GUI thread's CPU time over the wall time, the highest
};
std::map<std::string, Spread> spreads;
std::vector<std::string> order;
double longestWall = 0; // of the downloads, for the idle control

void record(const std::string& what, const LoopFigures& f, double guiCpuShare) {
    if (!spreads.count(what))
        order.push_back(what);
    Spread& s = spreads[what];
    s.stallMs.push_back(f.longestStallMs);
    s.p99Ms = std::max(s.p99Ms, f.p99StallMs);
    s.guiCpuShare = std::max(s.guiCpuShare, guiCpuShare);
    const double cpu = double(f.costliestHandler.cpuNs) / 1e6;
    if (cpu >= s.handlerCpuMs) {
        s.handlerCpuMs = cpu;
        s.handler = velno::bench::describe(f.costliestHandler);
    }
}

bool measureDownload(PanelUnderTest& panel, const std::string& what, const Options& options) {
    const RunResult r = panel.download(options.baud);
    if (!r.done) {
        std::fprintf(stderr, "the download (%s) did not complete\n", what.c_str());
        return false;
    }
    std::printf("%6d baud, %s: wall %.3f s; the click %.3f ms (%.3f ms on the CPU); the GUI "
                "thread's CPU time over the download %.1f ms (%.1f %%)\n",
                options.baud, what.c_str(), r.wallSeconds, r.clickMs, r.clickCpuMs, r.guiCpuMs,
                100 * r.guiCpuMs / 1000 / r.wallSeconds);
    printLoop("        " + what, r.loop, options.verbose);
    const auto& log = panel.monitor().log();
    std::printf("        the monitor's log: %zu rows kept, %llu older ones dropped\n", log.size(),
                static_cast<unsigned long long>(log.dropped()));
    record(what, r.loop, r.guiCpuMs / 1000 / r.wallSeconds);
    longestWall = std::max(longestWall, r.wallSeconds);
    return true;
}

// Fills the monitor's log to its bound, as a long session leaves it: Clear Screen commands, as
// the link reports each write to its watchers.
void fillMonitor(PanelUnderTest& panel) {
    const velno::Bytes clear{0x1B, 0x43, 0x4C, 0x00};
    for (std::size_t i = 0; i < panel.monitor().log().capacity(); ++i)
        emit panel.link().bytesSent(clear);
    QTest::qWait(200); // the monitor's table catches up
}

} // namespace

int main(int argc, char** argv) {
    velno::bench::BasicLoopTimingApplication<QApplication> app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("velno-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("panel-download-bench"));
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose")
            options.verbose = true;
        else if (arg == "--runs" && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--baud" && i + 1 < argc)
            options.baud = std::max(1200, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc)
            options.only = argv[++i];
        else {
            std::fprintf(stderr, "usage: panel_download_bench [--verbose] [--runs N] [--baud B] "
                                 "[--only hidden|shown|full|idle]\n");
            return 2;
        }
    }
    PanelUnderTest panel;
    if (!panel.ready()) {
        std::fprintf(stderr, "the panel's window or its folder did not show\n");
        return 1;
    }
    std::printf("flash download from the panel's BMP page: %zu pictures, the full image ROM\n",
                velno::bench::fullRomPictures().size());

    constexpr const char* kHidden = "monitor hidden";
    constexpr const char* kShown = "monitor shown";
    constexpr const char* kFull = "monitor shown, its log full";
    constexpr const char* kIdle = "the panel idle, monitor shown (control)";
    panel.monitor().hide();
    for (int run = 0; run < options.runs && options.wants("hidden"); ++run)
        if (!measureDownload(panel, kHidden, options))
            return 1;
    // The operator shows the monitor, then starts the download: its first drawing comes before.
    panel.monitor().show();
    QTest::qWait(500);
    for (int run = 0; run < options.runs && options.wants("shown"); ++run)
        if (!measureDownload(panel, kShown, options))
            return 1;
    for (int run = 0; run < options.runs && options.wants("full"); ++run) {
        fillMonitor(panel);
        if (!measureDownload(panel, kFull, options))
            return 1;
    }
    if (longestWall == 0)
        longestWall = 10;
    for (int run = 0; run < options.runs && options.wants("idle"); ++run) {
        const std::int64_t cpu = velno::bench::threadCpuNs();
        const LoopFigures idle = velno::bench::idleLoop(longestWall);
        const double share = double(velno::bench::threadCpuNs() - cpu) / 1e9 / longestWall;
        std::printf("%6d baud, %s, %.0f s: the GUI thread's CPU time %.1f %%\n", options.baud,
                    kIdle, longestWall, 100 * share);
        printLoop(std::string("        ") + kIdle, idle, options.verbose);
        record(kIdle, idle, share);
    }

    std::printf("%6d baud, %d run(s) of each: longest stall least-most, p99 most; most CPU time in "
                "one event handler, and the GUI thread's CPU share at most\n",
                options.baud, options.runs);
    for (const std::string& what : order) {
        Spread& s = spreads[what];
        std::sort(s.stallMs.begin(), s.stallMs.end());
        std::printf("        %-42s %8.3f-%.3f ms, p99 %.3f ms; %.3f ms %s; %.1f %%\n", what.c_str(),
                    s.stallMs.front(), s.stallMs.back(), s.p99Ms, s.handlerCpuMs, s.handler.c_str(),
                    100 * s.guiCpuShare);
    }
    return 0;
}
