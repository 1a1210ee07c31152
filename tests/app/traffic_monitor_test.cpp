#include "app/port_menu.h"
#include "app/traffic_monitor_dock.h"
#include "serial/query_job.h"
#include "tests/app/pages_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>

using velno::Bytes;
using velno::toHex;

class TrafficMonitorTest : public QObject, public PanelOnFakeModule {
    Q_OBJECT

    velno::TrafficMonitorDock* dock() { return p->panel.monitor; }
    velno::PortMenu* portMenu() { return p->panel.portMenu; }

    void clickClearScreen() {
        QTest::mouseClick(p->window.findChild<QPushButton*>(QStringLiteral("Command3")),
                          Qt::LeftButton);
    }

private slots:
    void init() {
        QVERIFY(openPanel());
        QVERIFY(p->link.isOpen());
    }
    void cleanup() { closePanel(); }

    void hiddenUntilShownFromTheViewMenu() {
        QVERIFY(!dock()->isVisible());
        QAction* toggle = p->window.viewMenu()->actions().value(0);
        QVERIFY(toggle);
        toggle->trigger();
        QVERIFY(dock()->isVisible());
    }

    void listsWritesAndReadsDecoded() {
        dock()->show();
        clickClearScreen();
        p->link.write({0x1B, 0x49, 0x44});
        QCOMPARE(toHex(module->next(7)), std::string("1B 43 4C 00 1B 49 44"));
        module->send({0x41, 0x42, 0x43});
        QTRY_COMPARE(dock()->log().size(), size_t{3});
        QCOMPARE(dock()->log().row(0).name, std::string("Clear Screen"));
        QCOMPARE(dock()->log().row(1).name, std::string("GetID"));
        QCOMPARE(dock()->log().row(2).name, std::string("ID answer"));
        QCOMPARE(dock()->log().row(2).direction, velno::TrafficDirection::Received);
        QTRY_COMPARE(dock()->table()->model()->rowCount(), 3);

        dock()->copyHex(); // no selection: the last row
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("41 42 43"));
        dock()->table()->selectRow(0);
        dock()->copyCArray();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("{0x1B, 0x43, 0x4C, 0x00}"));
    }

    void savesTheLogAndCapturesRawBytes() {
        QTemporaryDir dir;
        const QString capture = dir.filePath(QStringLiteral("raw.bin"));
        QVERIFY(dock()->captureRaw(capture));
        clickClearScreen();
        module->send({0x55});
        QTRY_VERIFY(QFileInfo(capture + QStringLiteral(".rx")).size() == 1);
        QVERIFY(dock()->captureRaw(QString()));
        QFile sent(capture);
        QVERIFY(sent.open(QIODevice::ReadOnly));
        QCOMPARE(sent.readAll(), QByteArray("\x1B\x43\x4C\x00", 4));

        const QString logPath = dir.filePath(QStringLiteral("log.txt"));
        QTest::qWait(60);
        QVERIFY(dock()->saveLog(logPath));
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("-> Clear Screen  Page=0  [1B 43 4C 00]")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<- Reply  unasked  [55]")), qPrintable(text));
    }

    // A link at a saved or captured file's name is replaced, never written through; a folder
    // there makes the save fail with the reason, and what it holds stays.
    void savesNeverWriteThroughALink() {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("mine");
        }
        clickClearScreen();
        QTRY_VERIFY(dock()->log().size() >= 1);
        for (const char* name : {"log.txt", "session.velno", "raw.bin", "raw.bin.rx"})
            QVERIFY(QFile::link(victim, dir.filePath(QString::fromLatin1(name))));
        QVERIFY(dock()->saveLog(dir.filePath(QStringLiteral("log.txt"))));
        QVERIFY(dock()->saveAsScript(dir.filePath(QStringLiteral("session.velno"))));
        QVERIFY(dock()->captureRaw(dir.filePath(QStringLiteral("raw.bin"))));
        clickClearScreen();
        QTRY_COMPARE(QFileInfo(dir.filePath(QStringLiteral("raw.bin"))).size(), qint64(4));
        QVERIFY(dock()->captureRaw(QString()));
        for (const char* name : {"log.txt", "session.velno", "raw.bin", "raw.bin.rx"}) {
            const QFileInfo info(dir.filePath(QString::fromLatin1(name)));
            QVERIFY2(!info.isSymLink() && info.isFile(), name);
        }
        QFile kept(victim);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("mine"));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"victim"});

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
        QVERIFY(!dock()->saveLog(dir.filePath(QStringLiteral("folder.txt"))));
        QVERIFY2(dock()->lastSaveError().contains(QStringLiteral("is a folder")),
                 qPrintable(dock()->lastSaveError()));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.txt"))).isDir());
    }

    void switchesToAnotherPortAndSendsThere() {
        velno::testing::FakeModule other;
        QVERIFY(portMenu()->switchTo(other.port()));
        QCOMPARE(p->link.portName(), other.port());
        QCOMPARE(p->link.lineSettingsText(), QStringLiteral("19200,N,8,1"));
        clickClearScreen();
        QCOMPARE(toHex(other.next(4)), std::string("1B 43 4C 00"));
        QVERIFY(module->drain(std::chrono::milliseconds(50)).empty());
    }

    void sendingControlsAndTheRoundTripFollowTheBusySignal() {
        auto* measure = portMenu()->findChild<QAction*>(QStringLiteral("actMeasureRoundTrip"));
        QVERIFY(measure);
        auto* clear = p->window.findChild<QPushButton*>(QStringLiteral("Command3"));
        auto* exit = p->window.findChild<QPushButton*>(QStringLiteral("Command2"));
        QVERIFY(measure->isEnabled() && clear->isEnabled() && exit->isEnabled());
        QVERIFY(p->line.start(velno::QueryJob::getId()).running());
        QCOMPARE(toHex(module->next(3)), std::string("1B 49 44"));
        QVERIFY(!measure->isEnabled());
        QVERIFY(!clear->isEnabled());
        QVERIFY(exit->isEnabled());               // Exit ends the job; it never waits for it
        QVERIFY(!portMenu()->measureRoundTrip()); // refused, nothing sent
        QVERIFY(module->drain(std::chrono::milliseconds(30)).empty());
        module->send({0x56, 0x53, 0x31});
        // The controls follow busyChanged(false), told from the event loop once the job ended.
        QTRY_VERIFY(!p->line.busy() && measure->isEnabled());
        QVERIFY(measure->isEnabled() && clear->isEnabled() && exit->isEnabled());
        // The monitor saw the answer once, and nothing was dropped.
        QTRY_COMPARE(dock()->log().size(), size_t{2});
        QCOMPARE(dock()->bytesDropped(), quint64{0});
    }

    void showsHowManyReceivedBytesWereDropped() {
        dock()->show();
        // More than the link keeps while nobody reads: the rest is counted, not kept.
        const Bytes flood(velno::SerialLink::kReceiveLimit + 1000, 0x55);
        std::thread farEnd([&] { module->send(flood); });
        QTRY_COMPARE(dock()->bytesDropped(), quint64{1000});
        farEnd.join();
        QCOMPARE(p->link.bytesWaiting(), velno::SerialLink::kReceiveLimit);
        QTRY_VERIFY(dock()
                        ->findChild<QLabel*>(QStringLiteral("trafficDropped"))
                        ->text()
                        .startsWith(QStringLiteral("1000 bytes dropped")));
    }

    void measuresTheRoundTrip() {
        QSignalSpy messages(portMenu(), &velno::PortMenu::message);
        QVERIFY(portMenu()->measureRoundTrip());
        QCOMPARE(toHex(module->next(3)), std::string("1B 49 44"));
        module->send({0x56, 0x53, 0x31});
        QTRY_COMPARE(messages.count(), 1);
        QVERIFY2(messages.at(0).at(0).toString().startsWith(
                     QStringLiteral("Round trip (GetID and its answer): ")),
                 qPrintable(messages.at(0).at(0).toString()));
        QVERIFY(!p->line.busy());
    }
};

QTEST_MAIN(TrafficMonitorTest)
#include "traffic_monitor_test.moc"
