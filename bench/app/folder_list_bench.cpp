// The BMP page on a large folder, two figures, each against an empty folder:
//
// 1. Start-up: from building the window (screen panel and BMP page, as the panel wires them)
//    until it is shown, with the program's working folder (where the lists start) holding
//    20,000 small BMP files, and with it empty.
// 2. The longest stall of the event loop from then until the file list and the preview are
//    filled: the largest gap between the ticks of a 1 ms timer, less the millisecond. The same
//    for a folder change to the large folder once the window is up, and back.
// 3. The longest stall from pressing "Download BMP file" on the large folder until the download
//    has been handed to the line: the build of "BmpImage.Rom", its writing and the thumbnails of
//    its images. No port is open, so the line refuses the download once it is built; that ends
//    the measure. Also when the button is pressed while the folder is still being read.
// 4. The longest stall of a change to a folder with as many subfolders as the large folder has
//    files (Dir1 holds them all).
//
// Each stall is printed with the event that took longest, so that a regression names its cause.
//
// Run offscreen; prints its figures. Usage: folder_list_bench [file count]
//                                           folder_list_bench --write FOLDER [file count]
// The second form only writes the files into FOLDER, to look at the panel on them.
#include "app/bmp_page.h"
#include "app/main_window.h"
#include "app/screen_panel.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "testing/bmp_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaEnum>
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

// Times every event it delivers and keeps the slowest since the last reset.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        QElapsedTimer clock;
        clock.start();
        const QEvent::Type type = event->type();
        const QString who = QStringLiteral("%1 %2").arg(
            QString::fromLatin1(receiver->metaObject()->className()), receiver->objectName());
        const bool result = QApplication::notify(receiver, event);
        const qint64 ns = clock.nsecsElapsed();
        if (ns > slowestNs) {
            slowestNs = ns;
            slowest =
                QStringLiteral("%1 to %2")
                    .arg(QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(type)),
                         who.trimmed());
        }
        return result;
    }
    void reset() {
        slowestNs = 0;
        slowest.clear();
    }

    qint64 slowestNs = 0;
    QString slowest;
};

TimedApplication* timedApp() {
    return static_cast<TimedApplication*>(QCoreApplication::instance());
}

struct Stall {
    double ms = 0;
    QString slowestEvent;
};

struct Figures {
    double shownMs = 0;  // building the window until it is exposed
    double filledMs = 0; // building the window until the list and preview are shown
    Stall worst;
};

// The longest gap between ticks of a 1 ms timer while `done` is false.
Stall longestStall(const std::function<bool()>& done) {
    timedApp()->reset();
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
    return {std::max(0.0, double(worst) / 1e6 - 1.0),
            QStringLiteral("%1 (%2 ms)")
                .arg(timedApp()->slowest)
                .arg(double(timedApp()->slowestNs) / 1e6, 0, 'f', 1)};
}

// The longest stall from `press`, called once the ticks run, while `done` is false.
Stall stallAfter(const std::function<void()>& press, const std::function<bool()>& done) {
    bool pressed = false;
    QTimer::singleShot(5, [&] {
        press();
        pressed = true;
    });
    return longestStall([&] { return pressed && done(); });
}

// Presses Download on `page` (in `folder`, listed or still being read) and measures until the
// line has refused the download for want of a port.
Stall downloadStall(velno::BmpPage* page, const fs::path& folder, bool whileReading) {
    page->setPresenter([](const velno::UserMessage&) {});
    if (!whileReading)
        page->setFolder(QString::fromStdString(folder.string()));
    longestStall([&] { return page->folderShown(); });
    bool ended = false;
    QObject guard;
    QObject::connect(page, &velno::BmpPage::downloadFinished, &guard, [&] { ended = true; });
    auto* button = page->findChild<QWidget*>(QStringLiteral("Command38"));
    return stallAfter(
        [&] {
            if (whileReading)
                page->setFolder(QString::fromStdString(folder.string()));
            QTest::mouseClick(button, Qt::LeftButton);
        },
        [&] { return ended && !page->downloadRunning(); });
}

// Starts in `folder`; with `changeTo`, then changes to it and back, and measures both changes.
struct Extra {
    Stall change;        // empty folder -> large folder
    Stall back;          // and back
    Stall download;      // Download pressed on the listed large folder
    Stall downloadEarly; // Download pressed as the large folder's read starts
    Stall subfolders;    // empty folder -> the folder of many subfolders
};

Figures startIn(const fs::path& folder, const fs::path& changeTo, const fs::path& manyFolders,
                Extra* extra) {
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
    f.worst = longestStall([&] { return page->folderShown(); });
    f.filledMs = double(clock.nsecsElapsed()) / 1e6;
    if (extra) {
        const auto change = [&](const fs::path& to) {
            return stallAfter([&] { page->setFolder(QString::fromStdString(to.string())); },
                              [&] { return page->folderShown(); });
        };
        extra->change = change(changeTo);
        extra->back = change(folder);
        extra->subfolders = change(manyFolders);
        extra->download = downloadStall(page, changeTo, false);
        page->setFolder(QString::fromStdString(folder.string()));
        extra->downloadEarly = downloadStall(page, changeTo, true);
    }
    return f;
}

void writeFolder(const fs::path& folder, int count) {
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img%05d.bmp", i);
        velno::fixture::writeFile(folder / name,
                                  velno::fixture::makeBmp({8, 1, 1, std::uint8_t(i)}));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--write") {
        const fs::path folder = argv[2];
        fs::create_directories(folder);
        writeFolder(folder, argc > 3 ? std::max(1, std::atoi(argv[3])) : 20000);
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;

    velno::fixture::TempDir empty;
    velno::fixture::TempDir large;
    velno::fixture::TempDir manyFolders;
    writeFolder(large.path(), count);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sub%05d", i);
        fs::create_directory(manyFolders.path() / name);
    }

    // One start-up first, so that both figures below find fonts and styles loaded alike.
    startIn(empty.path(), {}, {}, nullptr);
    Extra extra;
    const Figures none = startIn(empty.path(), large.path(), manyFolders.path(), &extra);
    const Figures many = startIn(large.path(), {}, {}, nullptr);
    const Stall& change = extra.change;
    const Stall& back = extra.back;

    std::printf("folder_list_bench: %d files of 70 bytes\n", count);
    std::printf("%-28s %12s %12s\n", "", "empty folder", "large folder");
    std::printf("%-28s %9.1f ms %9.1f ms\n", "window shown after", none.shownMs, many.shownMs);
    std::printf("%-28s %9.1f ms %9.1f ms\n", "list and preview filled", none.filledMs,
                many.filledMs);
    std::printf("%-28s %9.1f ms %9.1f ms\n", "longest stall while filling", none.worst.ms,
                many.worst.ms);
    std::printf("%-28s %12s %9.1f ms\n", "stall, change empty->large", "", change.ms);
    std::printf("%-28s %12s %9.1f ms\n", "stall, change large->empty", "", back.ms);
    std::printf("%-28s %12s %9.1f ms\n", "stall, change to subfolders", "", extra.subfolders.ms);
    std::printf("%-28s %12s %9.1f ms\n", "stall, Download pressed", "", extra.download.ms);
    std::printf("%-28s %12s %9.1f ms\n", "stall, Download while read", "", extra.downloadEarly.ms);
    std::printf("slowest event while filling, empty folder: %s\n",
                qPrintable(none.worst.slowestEvent));
    std::printf("slowest event while filling, large folder: %s\n",
                qPrintable(many.worst.slowestEvent));
    std::printf("slowest event, change empty->large:        %s\n", qPrintable(change.slowestEvent));
    std::printf("slowest event, change to subfolders:       %s\n",
                qPrintable(extra.subfolders.slowestEvent));
    std::printf("slowest event, Download pressed:           %s\n",
                qPrintable(extra.download.slowestEvent));
    std::printf("slowest event, Download while read:        %s\n",
                qPrintable(extra.downloadEarly.slowestEvent));
    return 0;
}
