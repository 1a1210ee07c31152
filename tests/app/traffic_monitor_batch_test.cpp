// The traffic monitor's table as rows stream in: it follows the log's ring (new rows at the end,
// the dropped ones gone from the front) without losing the operator's selection, and Command
// and Fields widen to every row, those that came while the monitor was hidden included.
#include "app/main_window.h"
#include "app/traffic_monitor_dock.h"
#include "serial/serial_link.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include <memory>

using velno::Bytes;

namespace {

constexpr int kCommandColumn = 2;
constexpr int kFieldsColumn = 3;
constexpr int kBytesColumn = 4;

// LINE from (n & 0xFF, n >> 8) to (300, 200): every n its own bytes.
Bytes line(int n) {
    return {0x1B, 0x4C, 0x49, std::uint8_t(n & 0xFF), 0x00, std::uint8_t(n >> 8), 0x00, 0x2C,
            0x01, 0xC8, 0x00};
}

const Bytes kClearScreen{0x1B, 0x43, 0x4C, 0x00};

} // namespace

class TrafficMonitorBatchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<velno::SerialLink> link;
    std::unique_ptr<velno::MainWindow> window;
    velno::TrafficMonitorDock* dock = nullptr;

    // What the link tells its watchers of a write; no port is needed for the monitor to see it.
    void written(const Bytes& bytes) { emit link->bytesSent(bytes); }
    QAbstractItemModel* model() { return dock->table()->model(); }
    QString cell(int row, int column) {
        return model()->data(model()->index(row, column)).toString();
    }
    // The width QTableView itself finds for the column over the rows shown (all of them, when
    // they are fewer than its 1000-row precision).
    int contentWidth(int column) {
        return static_cast<const QAbstractItemView*>(dock->table())->sizeHintForColumn(column);
    }

private slots:
    void init() {
        link = std::make_unique<velno::SerialLink>();
        window = std::make_unique<velno::MainWindow>();
        dock = new velno::TrafficMonitorDock(*link);
        window->setTrafficMonitor(dock);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        link.reset();
    }

    void theTableFollowsTheRingAndKeepsTheSelection() {
        dock->show();
        const int capacity = static_cast<int>(dock->log().capacity());
        for (int n = 0; n < capacity; ++n)
            written(line(n));
        QTRY_COMPARE(model()->rowCount(), capacity);
        QCOMPARE(cell(0, kBytesColumn), QStringLiteral("1B 4C 49 00 00 00 00 2C 01 C8 00"));

        // The operator picks the 16th row; ten newer rows push the ten oldest out of the ring.
        dock->table()->selectRow(15);
        const QString picked = cell(15, kBytesColumn);
        QCOMPARE(picked, QStringLiteral("1B 4C 49 0F 00 00 00 2C 01 C8 00"));
        for (int n = capacity; n < capacity + 10; ++n)
            written(line(n));
        QCOMPARE(dock->log().dropped(), std::uint64_t{10});
        // 20009 = 0x4E29: the newest row at the end, the count unchanged.
        QTRY_COMPARE(cell(capacity - 1, kBytesColumn),
                     QStringLiteral("1B 4C 49 29 00 4E 00 2C 01 C8 00"));
        QCOMPARE(model()->rowCount(), capacity);
        QCOMPARE(cell(0, kBytesColumn), QStringLiteral("1B 4C 49 0A 00 00 00 2C 01 C8 00"));
        // The same row is still the one selected, ten places up, and it is the one copied.
        const QModelIndexList selected = dock->table()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 5);
        dock->copyHex();
        QCOMPARE(QApplication::clipboard()->text(), picked);

        // Clear empties the table at once; the next rows start it again.
        dock->clear();
        QCOMPARE(model()->rowCount(), 0);
        written(kClearScreen);
        written(line(7));
        QTRY_COMPARE(model()->rowCount(), 2);
        QCOMPARE(cell(0, kCommandColumn), QStringLiteral("Clear Screen"));
        QCOMPARE(cell(1, kBytesColumn), QStringLiteral("1B 4C 49 07 00 00 00 2C 01 C8 00"));
    }

    void rowsWrittenWhileHiddenShowWhenTheMonitorIsShown() {
        QVERIFY(!dock->isVisible());
        for (int n = 0; n < 5; ++n)
            written(line(n));
        QCOMPARE(dock->log().size(), std::size_t{5});
        dock->show();
        QTRY_COMPARE(model()->rowCount(), 5);
        QCOMPARE(cell(4, kBytesColumn), QStringLiteral("1B 4C 49 04 00 00 00 2C 01 C8 00"));
    }

    void fieldsWidenToEveryRowUntilSetByHand() {
        QTableView* table = dock->table();
        const int narrow = table->columnWidth(kFieldsColumn);
        // Hundreds of narrow rows around one wide one, all while the monitor is hidden: more
        // than the monitor measures in one tick, so it measures them over several.
        for (int n = 0; n < 300; ++n)
            written(kClearScreen);
        written(line(0x300));
        for (int n = 0; n < 300; ++n)
            written(kClearScreen);
        // Wide enough that Fields may take its widest row and leave Bytes its room.
        dock->setFloating(true);
        dock->resize(1000, 400);
        dock->show();
        QTRY_COMPARE(model()->rowCount(), 601);
        QCOMPARE(cell(300, kFieldsColumn), QStringLiteral("X1=0 Y1=3 X2=300 Y2=200"));
        const int wide = contentWidth(kFieldsColumn);
        QVERIFY2(wide > narrow, qPrintable(QStringLiteral("%1 %2").arg(wide).arg(narrow)));
        QTRY_COMPARE(table->columnWidth(kFieldsColumn), wide);
        // A narrower row later leaves it as wide as it is.
        written(kClearScreen);
        QTRY_COMPARE(model()->rowCount(), 602);
        QCOMPARE(table->columnWidth(kFieldsColumn), wide);

        // Once the operator sets the width, wider rows leave it as set.
        table->setColumnWidth(kFieldsColumn, 40);
        written(line(0xFFFF));
        QTRY_COMPARE(model()->rowCount(), 603);
        QCOMPARE(table->columnWidth(kFieldsColumn), 40);
    }
};

QTEST_MAIN(TrafficMonitorBatchTest)
#include "traffic_monitor_batch_test.moc"
