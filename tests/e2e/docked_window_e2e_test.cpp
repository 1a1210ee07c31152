// The panel's one window on a 1366 × 768 laptop screen under a window manager: the designed
// panel, the virtual module's screen and the traffic monitor's table side by side, none covering
// another, all on the screen, the table at least twelve rows tall; closing the monitor and then
// the module's screen leaves the panel where it stood.
#include "app/main_window.h"
#include "app/module_screen_dock.h"
#include "app/panel_builder.h"
#include "app/traffic_monitor_dock.h"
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
#include <QTableView>
#include <QTest>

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

} // namespace

class DockedWindowEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void panelModuleScreenAndMonitorShareTheLaptopScreen() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(screen->geometry().size(), QSize(1366, 768));
        QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 20000);

        // The program as main() builds it with --simulator.
        velno::sim::QtGlyphSource glyphs;
        velno::sim::ModuleModel model(&glyphs);
        velno::sim::PtyModuleHost host(model, velno::sim::SimOptions{});
        QVERIFY(host.createPty());
        velno::SerialLink link;
        velno::LineOwner line(link);
        velno::MainWindow window;
        velno::Panel panel = velno::buildPanel(link, line, window);
        auto* moduleScreen = new velno::ModuleScreenDock(model);
        window.setModuleScreen(moduleScreen);
        connect(&host, &velno::sim::PtyModuleHost::screenChanged, moduleScreen->view(),
                &velno::sim::ModuleScreenWindow::refresh);
        QVERIFY(
            link.open(host.portName(), QString::fromLatin1(velno::module::kStartupLineSettings)));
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
};

QTEST_MAIN(DockedWindowEndToEndTest)
#include "docked_window_e2e_test.moc"
