// The module's screen beside the panel on screens of several sizes: the largest scale that leaves
// the panel whole and the traffic monitor its twelve rows below the screen.
#include "app/window_placement.h"

#include <QTest>

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void fittingModuleScale_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("scale");
        QTest::newRow("laptop") << QRect(0, 0, 1366, 768) << 1;
        QTest::newRow("laptop, work area below a top panel") << QRect(0, 32, 1366, 736) << 1;
        QTest::newRow("1600 x 900: wide enough for 2x, not tall enough")
            << QRect(0, 0, 1600, 900) << 1;
        QTest::newRow("full HD") << QRect(0, 0, 1920, 1080) << 2;
        QTest::newRow("full HD on a second screen to the left") << QRect(-1920, 0, 1920, 1080) << 2;
        QTest::newRow("1920 x 1200: 3x is too tall") << QRect(0, 0, 1920, 1200) << 2;
        QTest::newRow("QHD") << QRect(0, 0, 2560, 1440) << 3;
        QTest::newRow("4K") << QRect(0, 0, 3840, 2160) << 3;
        QTest::newRow("smaller than the panel") << QRect(0, 0, 800, 600) << 1;
    }
    void fittingModuleScale() {
        QFETCH(QRect, area);
        QFETCH(int, scale);
        // The panel as designed at 96 DPI, with its menu and status lines.
        QCOMPARE(velno::fittingModuleScale(area, QSize(876, 664)), scale);
    }

    void monitorOpenAtFirstStart_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("open");
        QTest::newRow("1280 x 720") << QSize(1280, 720) << false;
        QTest::newRow("1366 x 768") << QSize(1366, 768) << true;
        QTest::newRow("wide but low") << QSize(1920, 720) << false;
        QTest::newRow("tall but narrow") << QSize(1280, 1024) << false;
        QTest::newRow("full HD") << QSize(1920, 1080) << true;
    }
    void monitorOpenAtFirstStart() {
        QFETCH(QSize, screen);
        QFETCH(bool, open);
        QCOMPARE(velno::monitorOpenAtFirstStart(screen), open);
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
