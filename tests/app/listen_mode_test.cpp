// Port ▸ "Listen only…": the panel hears a line another device drives, writes nothing to it,
// shows the traffic in the monitor and draws it on the Module screen; leaving opens the port as
// usual again.
#include "app/listen_mode.h"
#include "app/main_window.h"
#include "app/module_screen_dock.h"
#include "app/panel_builder.h"
#include "app/traffic_monitor_dock.h"
#include "monitor/traffic_log.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "sim/module_model.h"
#include "sim/module_screen_window.h"
#include "testing/fake_module.h"
#include "testing/hex.h"
#include "testing/ui_names.h"

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using namespace std::chrono_literals;
using velno::testing::hex;

// The panel, built as main() builds it, on the line a fake device drives.
struct Run {
    Run() {
        link.open(device.port());
        window.show();
    }
    QList<QPushButton*> buttons() const {
        return window.designedArea()->findChildren<QPushButton*>();
    }
    QStringList enabledButtons() const {
        QStringList out;
        for (QPushButton* button : buttons())
            if (button->isEnabled())
                out << button->text();
        return out;
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        const velno::TrafficLog& log = built.monitor->log();
        for (size_t i = 0; i < log.size(); ++i)
            out.push_back(velno::TrafficLog::rowWords(log.row(i)));
        return out;
    }

    velno::testing::FakeModule device;
    velno::SerialLink link;
    velno::LineOwner line{link};
    velno::MainWindow window;
    velno::Panel built = velno::buildPanel(link, line, window);
};

// The board's firmware clears the screen, draws a box and writes text.
const char* const kTapped = "1B 43 4C 00 1B 42 58 0A 00 0A 00 64 00 32 00 48 49 1B 42 4C 01";

} // namespace

class ListenModeTest : public QObject {
    Q_OBJECT

private slots:
    void listensWithEveryButtonDisabledShowsTheTrafficAndDrawsIt() {
        Run run;
        QVERIFY(run.link.isOpen());
        QVERIFY(run.built.listen->start(run.device.port()));
        QVERIFY(run.link.listensOnly());
        QCOMPARE(run.link.statusText(), run.device.port() + " listening only at 19200,N,8,1");
        // Nothing can be sent: only Exit is left.
        QCOMPARE(run.enabledButtons(), QStringList{QStringLiteral("Exit")});

        run.device.send(hex(kTapped));
        QTRY_COMPARE(run.rows().size(), size_t(4));
        QCOMPARE(run.rows(), (std::vector<std::string>{
                                 "  -> Clear Screen  Page=0  [1B 43 4C 00]",
                                 "  -> BOX  X1=10 Y1=10 X2=100 Y2=50  [1B 42 58 0A 00 0A 00 64 "
                                 "00 32 00]",
                                 "  -> PRINT  \"HI\"  [48 49]",
                                 "  -> Backlight  Backlight=1  [1B 42 4C 01]",
                             }));
        // The Module screen, made for the window that had none, draws the box.
        velno::ModuleScreenDock* screen = run.window.moduleScreen();
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
        QCOMPARE(&screen->view()->model(), &run.built.listen->tap()->module());
        const QImage& drawn = screen->view()->screenImage();
        QVERIFY(drawn.pixel(10, 30) != drawn.pixel(5, 5)); // the box's left edge on the LCD
        QCOMPARE(drawn.pixel(11, 30), drawn.pixel(5, 5));
        // Not a byte went back to the device; Send bytes is refused.
        QVERIFY(!run.link.write(hex("1B 43 4C 00")));
        QCOMPARE(velno::toHex(run.device.drain(50ms)), std::string());

        // Leaving: the port opens as usual and the buttons send again.
        run.built.listen->stop();
        QVERIFY(run.link.isOpen() && !run.link.listensOnly());
        QVERIFY(run.enabledButtons().size() > 50);
        QVERIFY(!screen->isVisible());
        run.window.showPage(2);
        auto* line =
            run.window.page(2)->findChild<QPushButton*>(QString::fromLatin1(ui::lineButton));
        QVERIFY(line);
        QTest::mouseClick(line, Qt::LeftButton);
        QCOMPARE(velno::toHex(run.device.next(11)),
                 std::string("1B 4C 49 1E 00 0A 00 2C 01 C8 00"));
    }

    void theVirtualModulesScreenShowsTheTapAndComesBack() {
        Run run;
        velno::sim::ModuleModel own;
        auto* screen = new velno::ModuleScreenDock(own);
        run.window.setModuleScreen(screen);
        screen->followLink(run.link, QStringLiteral("/dev/virtual-module"));
        QVERIFY(run.built.listen->start(run.device.port()));
        QCOMPARE(&screen->view()->model(), &run.built.listen->tap()->module());
        QCOMPARE(screen->notConnectedText(),
                 "listening to " + run.device.port() + ": what the tapped line drew");
        run.device.send(hex(kTapped));
        QTRY_VERIFY(run.built.listen->tap()->module().layer(2).pixel(10, 30));
        // A port chosen in the menu ends listening as well.
        QVERIFY(run.line.reopen(run.device.port()));
        QVERIFY(!run.built.listen->listening());
        QCOMPARE(&screen->view()->model(), &own);
        QVERIFY(!own.layer(2).pixel(10, 30));
        QVERIFY(run.enabledButtons().size() > 50);
    }

    void aPortThatDoesNotOpenLeavesThePanelAsItWas() {
        Run run;
        const QStringList before = run.enabledButtons();
        QVERIFY(!run.built.listen->start(QStringLiteral("/dev/no-such-port")));
        QVERIFY(!run.built.listen->listening());
        QVERIFY(run.link.statusText().startsWith("/dev/no-such-port is not open"));
        QCOMPARE(run.enabledButtons(), before);
        QVERIFY(!run.window.moduleScreen());
    }
};

QTEST_MAIN(ListenModeTest)
#include "listen_mode_test.moc"
