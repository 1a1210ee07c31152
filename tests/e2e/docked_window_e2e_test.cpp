// The panel's one window on a 1366 × 768 laptop screen under a window manager: the designed
// panel, the virtual module's screen and the traffic monitor's table side by side, none covering
// another, all on the screen, the table at least twelve rows tall; closing the monitor and then
// the module's screen leaves the panel where it stood. On every screen from 1280 × 720 to
// 1920 × 1080 the View menu offers only the module screen sizes that keep the window on it.
#include "app/main_window.h"
#include "app/module_screen_dock.h"
#include "app/panel_builder.h"
#include "app/remembered_settings.h"
#include "app/traffic_monitor_dock.h"
#include "app/traffic_table_model.h"
#include "protocol/module_interface.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "sim/module_model.h"
#include "sim/module_screen_window.h"
#include "sim/pty_module_host.h"
#include "sim/qt_glyph_source.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

QRect onScreen(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

QString text(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Rows whose whole height the table shows.
int rowsShown(const QTableView* table) {
    const int height = table->viewport()->height();
    int shown = 0;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        if (cell.top() >= 0 && cell.bottom() < height)
            ++shown;
    }
    return shown;
}

// A window manager has announced itself on the display (the test starts alongside it).
bool windowManagerRunning() {
    QProcess xprop;
    xprop.start(QStringLiteral(XPROP_PATH),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id #");
}

QAction* viewAction(velno::MainWindow& window, const QString& text) {
    for (QAction* action : window.viewMenu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The program as main() builds it with --simulator.
struct SimulatedBench {
    velno::sim::QtGlyphSource glyphs;
    velno::sim::ModuleModel model{&glyphs};
    velno::sim::PtyModuleHost host{model, velno::sim::SimOptions{}};
    velno::SerialLink link;
    velno::LineOwner line{link};
    velno::MainWindow window;
    velno::Panel panel = velno::buildPanel(link, line, window);
    velno::ModuleScreenDock* moduleScreen = new velno::ModuleScreenDock(model);

    SimulatedBench() {
        window.setModuleScreen(moduleScreen);
        QObject::connect(&host, &velno::sim::PtyModuleHost::screenChanged, moduleScreen->view(),
                         &velno::sim::ModuleScreenWindow::refresh);
    }
};

} // namespace

class DockedWindowEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void panelModuleScreenAndMonitorShareTheLaptopScreen() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(screen->geometry().size(), QSize(1366, 768));
        QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 20000);

        SimulatedBench bench;
        velno::MainWindow& window = bench.window;
        velno::Panel& panel = bench.panel;
        velno::ModuleScreenDock* moduleScreen = bench.moduleScreen;
        QVERIFY(bench.host.createPty());
        QVERIFY(bench.link.open(bench.host.portName(),
                                QString::fromLatin1(velno::module::kStartupLineSettings)));
        window.show();
        window.arrangeFirstRun();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window manager has put its frame around the window.
        QTRY_VERIFY(window.frameGeometry().size() != window.size());
        QCOMPARE(moduleScreen->scale(), 1);

        // Traffic for the monitor: more rows than it needs to show.
        auto* clearScreen = window.findChild<QPushButton*>(QStringLiteral("Command3"));
        QVERIFY(clearScreen);
        for (int i = 0; i < 20; ++i)
            QTest::mouseClick(clearScreen, Qt::LeftButton);

        QAction* showMonitor = viewAction(window, QStringLiteral("Traffic monitor"));
        QVERIFY(showMonitor);
        showMonitor->trigger();
        QTableView* table = panel.monitor->table();
        QTRY_VERIFY(table->isVisible() && table->model()->rowCount() >= 20);

        const QWidget* moduleView = moduleScreen->view();
        const auto arrangement = [&] {
            QStringList faults;
            const QRect panelRect = onScreen(window.designedArea());
            const QRect moduleRect = onScreen(moduleView);
            const QRect tableRect = onScreen(table);
            const QRect whole = screen->geometry();
            const std::pair<const char*, QRect> parts[] = {
                {"panel", panelRect}, {"module screen", moduleRect}, {"monitor table", tableRect}};
            for (const auto& [name, rect] : parts)
                if (!whole.contains(rect))
                    faults << QStringLiteral("%1 %2 leaves the screen").arg(name, text(rect));
            for (size_t i = 0; i < std::size(parts); ++i)
                for (size_t j = i + 1; j < std::size(parts); ++j)
                    if (parts[i].second.intersects(parts[j].second))
                        faults << QStringLiteral("%1 %2 covers %3 %4")
                                      .arg(parts[i].first, text(parts[i].second), parts[j].first,
                                           text(parts[j].second));
            if (!window.frameGeometry().intersects(whole) ||
                !whole.contains(window.frameGeometry()))
                faults << QStringLiteral("the window's frame %1 leaves the screen")
                              .arg(text(window.frameGeometry()));
            if (const int rows = rowsShown(table); rows < 12)
                faults << QStringLiteral("the monitor shows %1 rows").arg(rows);
            return faults.join(QStringLiteral("; "));
        };
        QTRY_COMPARE(arrangement(), QString());
        // The module's screen at its real size.
        QCOMPARE(moduleView->findChild<QWidget*>(QStringLiteral("screenCanvas"))->size(),
                 QSize(320, 240));

        // The monitor closed from its title bar: the panel stays where it is.
        const QRect panelBefore = onScreen(window.designedArea());
        panel.monitor->close();
        QTRY_VERIFY(!showMonitor->isChecked());
        // What the window does once the dock has gone is done in the turn after.
        QCoreApplication::processEvents();
        QTRY_COMPARE(onScreen(window.designedArea()), panelBefore);

        // The module's screen closed too: the window narrows where it stands.
        moduleScreen->close();
        QTRY_COMPARE(window.width(), window.designedArea()->width());
        QTRY_COMPARE(onScreen(window.designedArea()), panelBefore);

        // Both back from the View menu, beside the panel again.
        viewAction(window, QStringLiteral("Module screen"))->trigger();
        showMonitor->trigger();
        QTRY_COMPARE(arrangement(), QString());
    }

    // Run on each screen size the test is started with (see the CMake list).
    void everyOfferedModuleScreenSizeKeepsTheWindowOnScreen() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QSize size = screen->geometry().size();
        // The largest module screen size each screen has room for beside the panel and the
        // monitor's twelve rows.
        const std::pair<QSize, int> largest[] = {
            {QSize(1280, 720), 1}, {QSize(1366, 768), 1}, {QSize(1920, 1080), 2}};
        const auto known = std::find_if(std::begin(largest), std::end(largest),
                                        [&](const auto& entry) { return entry.first == size; });
        if (known == std::end(largest))
            QFAIL(qPrintable(
                QStringLiteral("no expectation for a %1 screen").arg(text(QRect(QPoint(), size)))));
        QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 20000);

        SimulatedBench bench;
        QVERIFY(bench.host.createPty());
        QVERIFY(bench.link.open(bench.host.portName(),
                                QString::fromLatin1(velno::module::kStartupLineSettings)));
        bench.window.show();
        bench.window.arrangeFirstRun();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        QTRY_VERIFY(bench.window.frameGeometry().size() != bench.window.size());
        viewAction(bench.window, QStringLiteral("Traffic monitor"))->trigger();
        QTRY_VERIFY(bench.panel.monitor->table()->isVisible());

        QMenu* sizes = bench.moduleScreen->sizeMenu();
        emit sizes->aboutToShow();
        QStringList offered;
        for (QAction* action : sizes->actions())
            if (action->isEnabled())
                offered << action->text();
        QStringList expected{QStringLiteral("Fit the screen")};
        for (int scale = 1; scale <= known->second; ++scale)
            expected << QStringLiteral("%1×").arg(scale);
        QCOMPARE(offered, expected);

        const QRect whole = screen->geometry();
        const auto faults = [&] {
            QStringList found;
            const QRect frame = bench.window.frameGeometry();
            if (!whole.contains(frame))
                found << QStringLiteral("the window's frame %1 leaves the screen").arg(text(frame));
            const QRect status = onScreen(bench.window.statusBar());
            if (!bench.window.statusBar()->isVisible() || !whole.contains(status))
                found
                    << QStringLiteral("the status line %1 is not on the screen").arg(text(status));
            const QRect picture = onScreen(bench.moduleScreen->view());
            if (!whole.contains(picture))
                found
                    << QStringLiteral("the module screen %1 leaves the screen").arg(text(picture));
            return found.join(QStringLiteral("; "));
        };
        // Each offered size, largest first, then back down, as an operator tries them.
        QStringList order = offered;
        std::reverse(order.begin(), order.end());
        order << offered;
        for (const QString& choice : order) {
            QAction* action = nullptr;
            for (QAction* a : sizes->actions())
                if (a->text() == choice)
                    action = a;
            action->trigger();
            QCoreApplication::processEvents();
            QTRY_COMPARE_WITH_TIMEOUT(faults(), QString(), 10000);
            if (choice != QStringLiteral("Fit the screen"))
                QTRY_COMPARE(bench.moduleScreen->scale(), choice.left(1).toInt());
            QTRY_COMPARE_WITH_TIMEOUT(faults(), QString(), 10000);
        }
    }

    // A first start with nothing remembered on the laptop screen: the monitor open below the
    // module's screen, twelve rows and its Bytes column in view.
    void firstStartOpensTheMonitor() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        if (screen->geometry().size() != QSize(1366, 768))
            QSKIP("the first start is checked on the 1366 × 768 screen");
        QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 20000);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const velno::RememberedSettings remembered({},
                                                   home.filePath(QStringLiteral("settings.ini")));

        SimulatedBench bench;
        QVERIFY(bench.host.createPty());
        velno::PanelParts parts;
        parts.window = &bench.window;
        parts.link = &bench.link;
        parts.monitor = bench.panel.monitor;
        parts.moduleScreen = bench.moduleScreen;
        QVERIFY(!remembered.restorePanel(parts));
        QVERIFY(bench.link.open(bench.host.portName(),
                                QString::fromLatin1(velno::module::kStartupLineSettings)));
        bench.window.show();
        bench.window.arrangeFirstRun();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        QTRY_VERIFY(bench.window.frameGeometry().size() != bench.window.size());
        QTableView* table = bench.panel.monitor->table();
        QVERIFY(table->isVisible());
        QVERIFY(!bench.panel.monitor->isFloating());

        auto* clearScreen = bench.window.findChild<QPushButton*>(QStringLiteral("Command3"));
        QVERIFY(clearScreen);
        for (int i = 0; i < 20; ++i)
            QTest::mouseClick(clearScreen, Qt::LeftButton);
        QTRY_VERIFY(table->model()->rowCount() >= 20);
        const auto faults = [&] {
            QStringList found;
            if (const int rows = rowsShown(table); rows < 12)
                found << QStringLiteral("the monitor shows %1 rows").arg(rows);
            const QHeaderView* header = table->horizontalHeader();
            const int bytes = velno::TrafficTableModel::BytesColumn;
            const int left = header->sectionViewportPosition(bytes);
            if (left < 0 || left + 40 > table->viewport()->width())
                found << QStringLiteral("the Bytes column starts at %1 of %2")
                             .arg(left)
                             .arg(table->viewport()->width());
            const QRect monitor = onScreen(table);
            if (!screen->geometry().contains(monitor))
                found << QStringLiteral("the monitor %1 leaves the screen").arg(text(monitor));
            if (onScreen(bench.moduleScreen->view()).bottom() >= monitor.top())
                found << QStringLiteral("the monitor is not below the module's screen");
            return found.join(QStringLiteral("; "));
        };
        QTRY_COMPARE_WITH_TIMEOUT(faults(), QString(), 10000);
    }
};

QTEST_MAIN(DockedWindowEndToEndTest)
#include "docked_window_e2e_test.moc"
