// The panel and the module's screen on screens of several sizes: side by side where both fit,
// otherwise the panel at the left and the screen at the right, both on the screen.
#include "app/window_placement.h"

#include <QTest>

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placeSideBySide_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("companion");
        QTest::addColumn<QPoint>("panel");
        QTest::addColumn<QPoint>("screen");
        QTest::addColumn<bool>("overlap");
        // The panel 876 × 639 as designed; the module's screen at 2× (664 × 530) and 1× (344 ×
        // 290).
        QTest::newRow("full HD, 2x beside") << QRect(0, 0, 1920, 1080) << QSize(664, 530)
                                            << QPoint(186, 220) << QPoint(1070, 220) << false;
        QTest::newRow("laptop, 1x beside") << QRect(0, 0, 1366, 768) << QSize(344, 290)
                                           << QPoint(69, 64) << QPoint(953, 64) << false;
        QTest::newRow("laptop, 2x does not fit") << QRect(0, 0, 1366, 768) << QSize(664, 530)
                                                 << QPoint(0, 64) << QPoint(702, 64) << true;
        QTest::newRow("work area below a top panel") << QRect(0, 32, 1366, 736) << QSize(344, 290)
                                                     << QPoint(69, 80) << QPoint(953, 80) << false;
        QTest::newRow("second screen to the left")
            << QRect(-1280, 0, 1280, 1024) << QSize(344, 290) << QPoint(-1254, 192)
            << QPoint(-370, 192) << false;
        QTest::newRow("companion taller than the space under the panel's top")
            << QRect(0, 0, 1366, 768) << QSize(344, 760) << QPoint(69, 64) << QPoint(953, 8)
            << false;
    }
    void placeSideBySide() {
        QFETCH(QRect, area);
        QFETCH(QSize, companion);
        QFETCH(QPoint, panel);
        QFETCH(QPoint, screen);
        QFETCH(bool, overlap);
        const QSize panelSize(876, 639);
        const velno::SideBySide placed = velno::placeSideBySide(area, panelSize, companion, 8);
        QCOMPARE(placed.panel, panel);
        QCOMPARE(placed.companion, screen);
        QCOMPARE(placed.overlap, overlap);
        QVERIFY(area.contains(QRect(placed.panel, panelSize)));
        QVERIFY(area.contains(QRect(placed.companion, companion)));
        if (!overlap)
            QVERIFY(!QRect(placed.panel, panelSize).intersects(QRect(placed.companion, companion)));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
