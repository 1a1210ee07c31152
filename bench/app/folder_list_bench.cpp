// The BMP page on a large folder, two figures, each against an empty folder:
//
// 1. Start-up: from building the window (screen panel and BMP page, as the panel wires them)
//    until it is shown, with the program's working folder (where the lists start) holding
//    20,000 small BMP files, and with it empty.
// 2. The longest stall of the event loop from then until the file list and the preview are
//    filled: the largest gap between the ticks of a 1 ms timer, less the millisecond. The same
//    for a folder change to the large folder once the window is up.
//
// Run offscreen; prints its figures. Usage: folder_list_bench [file count]
#include "app/bmp_page.h"
#include "app/main_window.h"
#include "app/screen_panel.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "tests/images/bmp_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Figures {
    double shownMs = 0;  // building the window until it is exposed
    double filledMs = 0; // building the window until the list and preview are shown
    double worstStallMs = 0;
};

// The longest gap between ticks of a 1 ms timer while `done` is false.
double longestStall(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 worst = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    tick.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    worst = std::max(worst, clock.nsecsElapsed() - last);
    return std::max(0.0, double(worst) / 1e6 - 1.0);
}

Figures startIn(const fs::path& folder, const fs::path& changeTo, double* changeStallMs) {
    QDir::setCurrent(QString::fromStdString(folder.string()));
    Figures f;
    QElapsedTimer clock;
    clock.start();
    velno::SerialLink link;
    velno::LineOwner line{link};
    velno::MainWindow window;
    window.setScreenPanel(new velno::ScreenPanel(line));
    auto* page = new velno::BmpPage(line);
    window.setPage(4, page, velno::BmpPage::kWidthTwips, velno::BmpPage::kHeightTwips);
    window.show();
    window.showPage(4);
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "window not exposed\n");
    f.shownMs = double(clock.nsecsElapsed()) / 1e6;
    f.worstStallMs = longestStall([&] { return page->folderShown(); });
    f.filledMs = double(clock.nsecsElapsed()) / 1e6;
    if (changeStallMs) {
        page->setFolder(QString::fromStdString(changeTo.string()));
        *changeStallMs = longestStall([&] { return page->folderShown(); });
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;

    velno::fixture::TempDir empty;
    velno::fixture::TempDir large;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img%05d.bmp", i);
        velno::fixture::writeFile(large.path() / name,
                                  velno::fixture::makeBmp({8, 1, 1, std::uint8_t(i)}));
    }

    // One start-up first, so that both figures below find fonts and styles loaded alike.
    startIn(empty.path(), {}, nullptr);
    double changeStall = 0;
    const Figures none = startIn(empty.path(), large.path(), &changeStall);
    const Figures many = startIn(large.path(), {}, nullptr);

    std::printf("folder_list_bench: %d files of 70 bytes\n", count);
    std::printf("%-28s %12s %12s\n", "", "empty folder", "large folder");
    std::printf("%-28s %9.1f ms %9.1f ms\n", "window shown after", none.shownMs, many.shownMs);
    std::printf("%-28s %9.1f ms %9.1f ms\n", "list and preview filled", none.filledMs,
                many.filledMs);
    std::printf("%-28s %9.1f ms %9.1f ms\n", "longest stall while filling", none.worstStallMs,
                many.worstStallMs);
    std::printf("%-28s %12s %9.1f ms\n", "stall, change empty->large", "", changeStall);
    return 0;
}
