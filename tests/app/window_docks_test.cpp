// The module's screen and the traffic monitor as docks of the panel's window: the View menu
// shows, hides and brings back each of them, also after it was floated and closed; their places,
// whether they are shown and the module screen's size come back in the next run; the designed
// panel keeps its size, in the middle of a larger window unless docks take the room.
#include "app/main_window.h"
#include "app/module_screen_dock.h"
#include "app/panel_builder.h"
#include "app/remembered_settings.h"
#include "app/traffic_monitor_dock.h"
#include "app/window_placement.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "sim/module_model.h"
#include "sim/module_screen_window.h"
#include "sim/qt_glyph_source.h"
#include "testing/fake_module.h"

#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One run of the panel with the virtual module's screen, built as main() builds it.
struct Run {
    explicit Run(bool restore = false) {
        window.setModuleScreen(moduleScreen);
        parts.window = &window;
        parts.link = &link;
        parts.monitor = built.monitor;
        parts.moduleScreen = moduleScreen;
        if (restore)
            settings.restorePanel(parts);
        window.show();
    }
    void quit() { settings.rememberPanel(parts); }

    QAction* action(const QString& text) const {
        const QList<QAction*> actions =
            window.viewMenu()->actions() + moduleScreen->sizeMenu()->actions();
        for (QAction* a : actions)
            if (a->text() == text)
                return a;
        return nullptr;
    }
    QDockWidget* dock(const QString& name) const { return window.findChild<QDockWidget*>(name); }

    velno::RememberedSettings settings;
    velno::sim::QtGlyphSource glyphs;
    velno::sim::ModuleModel model{&glyphs};
    velno::SerialLink link;
    velno::LineOwner line{link};
    velno::MainWindow window;
    velno::Panel built = velno::buildPanel(link, line, window);
    velno::ModuleScreenDock* moduleScreen = new velno::ModuleScreenDock(model);
    velno::PanelParts parts;
};

QWidget* canvasOf(const velno::ModuleScreenDock* dock) {
    return dock->view()->findChild<QWidget*>(QStringLiteral("screenCanvas"));
}

} // namespace

class WindowDocksTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir settingsDir;

private slots:
    void initTestCase() {
        QVERIFY(settingsDir.isValid());
        // Never the user's own settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsDir.path()));
    }
    void init() { velno::RememberedSettings().forget(); }

    // Once the panel's line leaves the virtual module, its screen says so over the picture it
    // keeps, naming the port in use; back on the module, the line goes.
    void theModuleScreenSaysWhenItIsNotTheLineInUse() {
        Run run;
        velno::testing::FakeModule virtualEnd;
        velno::testing::FakeModule other;
        QVERIFY(virtualEnd.ok() && other.ok());
        QVERIFY(run.line.open(virtualEnd.port()));
        run.moduleScreen->followLink(run.link, virtualEnd.port());
        auto* note =
            run.moduleScreen->findChild<QLabel*>(QStringLiteral("moduleScreenNotConnected"));
        QVERIFY(note);
        QCOMPARE(run.moduleScreen->notConnectedText(), QString());
        QVERIFY(!note->isVisibleTo(run.moduleScreen));

        QVERIFY(run.line.open(other.port()));
        QCOMPARE(run.moduleScreen->notConnectedText(),
                 QStringLiteral("not connected: the panel uses %1").arg(other.port()));
        QVERIFY(note->isVisibleTo(run.moduleScreen));
        run.line.close();
        QCOMPARE(run.moduleScreen->notConnectedText(),
                 QStringLiteral("not connected: the panel has no port open"));
        QVERIFY(run.line.open(virtualEnd.port()));
        QCOMPARE(run.moduleScreen->notConnectedText(), QString());
        QVERIFY(!note->isVisibleTo(run.moduleScreen));
    }

    void viewMenuShowsHidesAndBringsBackEachDock_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dockName");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("shownAtFirst");
        QTest::newRow("module screen")
            << QStringLiteral("Module screen") << QStringLiteral("moduleScreen")
            << QKeySequence(Qt::CTRL | Qt::Key_D) << true;
        QTest::newRow("traffic monitor")
            << QStringLiteral("Traffic monitor") << QStringLiteral("trafficMonitor")
            << QKeySequence(Qt::CTRL | Qt::Key_M) << false;
    }
    void viewMenuShowsHidesAndBringsBackEachDock() {
        QFETCH(QString, text);
        QFETCH(QString, dockName);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, shownAtFirst);
        Run run;
        QVERIFY(QTest::qWaitForWindowExposed(&run.window));
        QAction* toggle = run.action(text);
        QVERIFY(toggle);
        QDockWidget* dock = run.dock(dockName);
        QVERIFY(dock);
        QCOMPARE(toggle->shortcut(), shortcut);
        QCOMPARE(toggle->isChecked(), shownAtFirst);
        QCOMPARE(dock->isVisible(), shownAtFirst);

        toggle->trigger();
        QCOMPARE(dock->isVisible(), !shownAtFirst);
        QCOMPARE(toggle->isChecked(), !shownAtFirst);
        if (!dock->isVisible())
            toggle->trigger();
        QVERIFY(dock->isVisible());
        QCOMPARE(run.window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
        // Right of the designed panel, which keeps its designed size.
        QTRY_VERIFY(dock->geometry().left() >
                    run.window.designedArea()->mapTo(&run.window, QPoint(0, 0)).x() +
                        run.window.designedArea()->width() - 1);
        QCOMPARE(run.window.designedArea()->width(), 876);
        QVERIFY(run.window.designedArea()->height() >= 593);

        // Floated and closed from its own title bar: the menu follows and brings it back.
        dock->setFloating(true);
        QVERIFY(dock->isWindow());
        dock->close();
        QVERIFY(!toggle->isChecked());
        toggle->trigger();
        QVERIFY(dock->isVisible());
        dock->setFloating(false);
        QCOMPARE(run.window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    }

    void theModuleScreenSitsAboveTheMonitor() {
        Run run;
        QVERIFY(QTest::qWaitForWindowExposed(&run.window));
        run.action(QStringLiteral("Traffic monitor"))->trigger();
        QDockWidget* screen = run.dock(QStringLiteral("moduleScreen"));
        QDockWidget* monitor = run.dock(QStringLiteral("trafficMonitor"));
        QTRY_VERIFY(monitor->isVisible() && monitor->height() > 0);
        QTRY_VERIFY(screen->geometry().bottom() < monitor->geometry().top());
        QCOMPARE(screen->geometry().left(), monitor->geometry().left());
    }

    void sizeMenuOffersOnlyTheSizesThatFit_data() {
        // The test's screen (800 × 600): only 1× leaves room for the panel and the monitor.
        const QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(velno::fittingModuleScale(screen->availableGeometry(), QSize(876, 664)), 1);
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offered");
        QTest::newRow("fit the screen") << QStringLiteral("Fit the screen") << true;
        QTest::newRow("1x") << QStringLiteral("1×") << true;
        QTest::newRow("2x") << QStringLiteral("2×") << false;
        QTest::newRow("3x") << QStringLiteral("3×") << false;
    }
    void sizeMenuOffersOnlyTheSizesThatFit() {
        QFETCH(QString, text);
        QFETCH(bool, offered);
        Run run;
        // A choice remembered from a larger screen is shown as large as this one allows.
        run.moduleScreen->setScaleChoice(3);
        QCOMPARE(run.moduleScreen->scale(), 1);
        run.moduleScreen->setScaleChoice(velno::ModuleScreenDock::kFitScreen);
        QAction* choice = run.action(text);
        QVERIFY(choice);
        QCOMPARE(choice->isEnabled(), offered);
        choice->trigger();
        QCOMPARE(choice->isChecked(), offered);
        QCOMPARE(run.moduleScreen->scale(), 1);
        QCOMPARE(canvasOf(run.moduleScreen)->size(), QSize(320, 240));
        // One choice at a time.
        int checked = 0;
        for (QAction* a : run.moduleScreen->sizeMenu()->actions())
            checked += a->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
    }

    void docksAndTheScreenSizeComeBackInTheNextRun() {
        {
            Run first;
            QVERIFY(QTest::qWaitForWindowExposed(&first.window));
            first.action(QStringLiteral("Traffic monitor"))->trigger();
            // As on a screen with room for 3×.
            first.moduleScreen->setScaleChoice(3);
            first.dock(QStringLiteral("moduleScreen"))->setFloating(true);
            first.quit();
        }
        {
            Run second(true);
            QVERIFY(QTest::qWaitForWindowExposed(&second.window));
            QDockWidget* screen = second.dock(QStringLiteral("moduleScreen"));
            QDockWidget* monitor = second.dock(QStringLiteral("trafficMonitor"));
            QVERIFY(monitor->isVisible());
            QVERIFY(!monitor->isFloating());
            QVERIFY(screen->isVisible());
            QVERIFY(screen->isFloating());
            QCOMPARE(second.moduleScreen->scaleChoice(), 3);
            // This screen has room for 1× only.
            QCOMPARE(second.moduleScreen->scale(), 1);
            QVERIFY(second.action(QStringLiteral("3×"))->isChecked());
            QVERIFY(second.action(QStringLiteral("Traffic monitor"))->isChecked());
            // Closed, both stay closed in the run after.
            screen->close();
            monitor->close();
            second.quit();
        }
        Run third(true);
        QVERIFY(QTest::qWaitForWindowExposed(&third.window));
        QVERIFY(!third.dock(QStringLiteral("moduleScreen"))->isVisible());
        QVERIFY(!third.dock(QStringLiteral("trafficMonitor"))->isVisible());
        QVERIFY(!third.action(QStringLiteral("Module screen"))->isChecked());
    }

    void thePanelKeepsTheMiddleOfALargerWindowWithoutDocks() {
        Run run;
        QVERIFY(QTest::qWaitForWindowExposed(&run.window));
        QWidget* panel = run.window.designedArea();
        QWidget* area = run.window.centralWidget();
        // Docks beside it take the room a larger window gives: the panel stays at the left.
        run.window.resize(1600, 1000);
        QTRY_COMPARE(run.window.width(), 1600);
        QTRY_COMPARE(area->width(), panel->width());
        QCOMPARE(panel->pos().x(), 0);
        // Without docks the window narrows to the panel where it stands; made larger again,
        // the panel stands in its middle.
        run.moduleScreen->close();
        QTRY_COMPARE(run.window.width(), panel->width());
        run.window.resize(1600, 1000);
        QTRY_VERIFY(area->width() > panel->width());
        QTRY_VERIFY(qAbs(panel->geometry().center().x() - area->rect().center().x()) <= 1);
        QVERIFY(qAbs(panel->geometry().center().y() - area->rect().center().y()) <= 1);
        QCOMPARE(panel->width(), 876);
        QVERIFY(panel->height() >= 593 && panel->height() <= 620);
    }
};

QTEST_MAIN(WindowDocksTest)
#include "window_docks_test.moc"
