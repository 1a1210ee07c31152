// "Run script…" and the traffic monitor's "Save as script…": what the window sent is saved as a
// script and sent again byte for byte, a script with an error sends nothing, and a running
// script holds the line like any job until it ends or is stopped.
#include "app/port_menu.h"
#include "app/script_run_controller.h"
#include "app/traffic_monitor_dock.h"
#include "serial/query_job.h"
#include "serial/step_runner.h"
#include "testing/fake_line_clock.h"
#include "testing/hex.h"
#include "tests/app/pages_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using velno::Bytes;
using velno::toHex;
using namespace std::chrono_literals;

namespace {

using velno::testing::hex;

} // namespace

class ScriptRunTest : public QObject, public PanelOnFakeModule {
    Q_OBJECT

    velno::TrafficMonitorDock* dock() { return p->panel.monitor; }
    velno::ScriptRunController* scripts() { return p->panel.scripts.get(); }
    // The panel tells a script's problem in a message box: it is read and closed.
    QTimer boxCloser;
    QStringList boxTexts;
    QTemporaryDir dir;

    QString writeScript(const char* name, const QByteArray& text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }
    QPushButton* clearScreen() const {
        return p->window.findChild<QPushButton*>(QStringLiteral("Command3"));
    }

private slots:
    void init() {
        QVERIFY(openPanel());
        QVERIFY(p->link.isOpen());
        boxTexts.clear();
        connect(&boxCloser, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxTexts << box->text();
                box->close();
            }
        });
        boxCloser.start(10);
    }
    void cleanup() {
        boxCloser.stop();
        boxCloser.disconnect();
        closePanel();
    }

    void whatTheWindowSentIsSavedAsAScriptAndSentAgainByteForByte() {
        QTest::mouseClick(clearScreen(), Qt::LeftButton);
        // What the pages write, through the same link.
        QVERIFY(p->link.write(hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00")));
        QVERIFY(p->link.write(hex("54 41 52 56 49 4D 4F 0D 0A")));
        QVERIFY(p->link.write(hex("1B 50 52")));
        QVERIFY(p->link.write(hex("C7 D1")));
        QVERIFY(p->link.write(hex("00")));
        const Bytes recorded = module->next(4 + 11 + 9 + 6);
        QCOMPARE(toHex(recorded), std::string("1B 43 4C 00 1B 4C 49 1E 00 0A 00 2C 01 C8 00 54 41 "
                                              "52 56 49 4D 4F 0D 0A 1B 50 52 C7 D1 00"));
        module->send(hex("41 42 43")); // an answer: received rows are not part of the script

        const QString path = dir.filePath(QStringLiteral("session.velno"));
        QTRY_COMPARE(dock()->log().size(), size_t(5));
        velno::TrafficSaver::Saved saved;
        QVERIFY(dock()->saveAsScript(path, &saved));
        QCOMPARE(saved.leftOut, 0);
        QCOMPARE(saved.commands, 4); // Clear Screen, LINE, PRINT, GPRINT

        QSignalSpy finished(scripts(), &velno::ScriptRunController::finished);
        QVERIFY(scripts()->runScript(path));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(toHex(module->next(recorded.size())), toHex(recorded));
    }

    void whatTheWindowSentIsSavedAsCallsOfTheFirmwareLibrary() {
        QTest::mouseClick(clearScreen(), Qt::LeftButton);
        QVERIFY(p->link.write(hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00")));
        QVERIFY(p->link.write(hex("1B 50 52")));
        QVERIFY(p->link.write(hex("41 42")));
        QVERIFY(p->link.write(hex("00")));
        QCOMPARE(toHex(module->next(4 + 11 + 6)),
                 std::string("1B 43 4C 00 1B 4C 49 1E 00 0A 00 2C 01 C8 00 1B 50 52 41 42 00"));
        QTRY_VERIFY(dock()->log().size() >= size_t(3));

        const QString path = dir.filePath(QStringLiteral("board_show.c"));
        velno::TrafficSaver::Saved saved;
        QVERIFY(dock()->saveAsC(path, &saved));
        QCOMPARE(saved.leftOut, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray c = file.readAll();
        for (const char* call :
             {"velno_status board_show(velno_dev *dev)", "s = velno_clear_screen(dev, 0);",
              "s = velno_line(dev, 30, 10, 300, 200);",
              "static const uint8_t board_show_data1[2] VELNO_PROGMEM = {\n    0x41, 0x42,\n};",
              "s = velno_gprint_P(dev, board_show_data1, sizeof board_show_data1);"})
            QVERIFY2(c.contains(call), call);

        // A file whose name the C function cannot have is not written under another name.
        for (const char* name : {"main", "velno_box", "printf"}) {
            const QString refused = dir.filePath(QString::fromLatin1(name) + ".c");
            QVERIFY(!dock()->saveAsC(refused));
            QVERIFY2(dock()->lastSaveError().contains(
                         QStringLiteral("'%1' cannot name the C code").arg(name)),
                     qPrintable(dock()->lastSaveError()));
            QVERIFY(!QFile::exists(refused));
        }
    }

    // Paced: Read Buffer Free before the first command, and again when the room it answered
    // (less the question's own three bytes) cannot take the next command whole.
    void aPacedScriptAsksForTheBuffersRoomBeforeItSends() {
        const QString path = writeScript("paced.velno", "BF 0 0 9 9 3\nBF 0 0 9 9 3\n");
        scripts()->paceAction()->setChecked(true);
        QSignalSpy finished(scripts(), &velno::ScriptRunController::finished);
        QVERIFY(scripts()->runScript(path));
        QCOMPARE(toHex(module->next(3)), std::string("1B 52 46"));
        module->send(hex("0F 00")); // 15 free: room for one 12-byte fill
        QCOMPARE(toHex(module->next(12)), std::string("1B 42 46 00 00 00 00 09 00 09 00 03"));
        QCOMPARE(toHex(module->next(3)), std::string("1B 52 46"));
        module->send(hex("00 04"));
        QCOMPARE(toHex(module->next(12)), std::string("1B 42 46 00 00 00 00 09 00 09 00 03"));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        scripts()->paceAction()->setChecked(false);
    }

    void aScriptWithAnErrorSendsNothingAndSaysWhere() {
        const QString path = writeScript("bad.velno", "CL 0\nCL 1\nBOX 1 2 3\n");
        QSignalSpy problem(scripts(), &velno::ScriptRunController::problem);
        QSignalSpy finished(scripts(), &velno::ScriptRunController::finished);
        // Read and checked away from the GUI thread; the pages are held meanwhile.
        QVERIFY(scripts()->runScript(path));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(problem.count(), 1);
        QCOMPARE(problem.at(0).at(0).toString(),
                 path + QStringLiteral(":3:10: BOX: expected Y2, a whole number from 0 to 32767"));
        QTRY_COMPARE(boxTexts, QStringList{problem.at(0).at(0).toString()});
        QVERIFY(!scripts()->running());
        QVERIFY(clearScreen()->isEnabled());
        QVERIFY(scripts()->runAction()->isEnabled());
        QCOMPARE(toHex(module->drain(20ms)), std::string());
    }

    void aRunningScriptHoldsTheLineUntilStopped() {
        const QString path = writeScript("long.velno", "CL 0\nwait 60s\nCL 1\n");
        QSignalSpy finished(scripts(), &velno::ScriptRunController::finished);
        QVERIFY(scripts()->runScript(path));
        QCOMPARE(toHex(module->next(4)), std::string("1B 43 4C 00"));
        QVERIFY(scripts()->running());
        QVERIFY(!clearScreen()->isEnabled());
        QVERIFY(!scripts()->runAction()->isEnabled());
        QVERIFY(scripts()->stopAction()->isEnabled());
        // A second run is refused while one runs.
        QVERIFY(!scripts()->runScript(path));
        scripts()->stopAction()->trigger();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(clearScreen()->isEnabled());
        QVERIFY(scripts()->runAction()->isEnabled());
        QCOMPARE(toHex(module->drain(20ms)), std::string());
    }

    // Port ▸ "Measure round trip" during a script's wait: the line owner takes it, the step after
    // the wait is refused, and the run ends with the reason; once the round trip has its answer
    // every control is back.
    void aStepRefusedDuringAWaitEndsTheRunAndUnlocksThePages_data() {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a packet") << QByteArray("CL 1")
                                  << QStringLiteral("Nothing sent, busy: round trip running");
        QTest::newRow("a baud change")
            << QByteArray("baud 19200")
            << QStringLiteral("baud change not started, busy: round trip running");
    }
    void aStepRefusedDuringAWaitEndsTheRunAndUnlocksThePages() {
        QFETCH(QByteArray, after);
        QFETCH(QString, reason);
        velno::FakeLineClock clock;
        p->line.setClock(&clock);
        const QString path = writeScript("waits.velno", "CL 0\nwait 1s\n" + after + "\n");
        QSignalSpy finished(scripts(), &velno::ScriptRunController::finished);
        QSignalSpy problem(scripts(), &velno::ScriptRunController::problem);
        QVERIFY(scripts()->runScript(path));
        QCOMPARE(toHex(module->next(4)), std::string("1B 43 4C 00"));
        // The script waits; the line is idle, so the Port menu offers the round trip.
        auto* measure =
            p->panel.portMenu->findChild<QAction*>(QStringLiteral("actMeasureRoundTrip"));
        QVERIFY(measure && measure->isEnabled());
        measure->trigger();
        QCOMPARE(toHex(module->next(3)), std::string("1B 49 44"));
        QVERIFY(p->line.busy());
        clock.advance(std::chrono::seconds(1)); // the wait is over; the round trip's bound is not
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(problem.count(), 1);
        QCOMPARE(problem.at(0).at(0).toString(), QStringLiteral("waits.velno: ") + reason);
        QVERIFY(!scripts()->running());
        QVERIFY(scripts()->runAction()->isEnabled());
        QVERIFY(!scripts()->stopAction()->isEnabled());
        // The round trip still has the line; its answer gives every control back.
        QVERIFY(!clearScreen()->isEnabled());
        module->send(hex("41 42 43"));
        QTRY_VERIFY(clearScreen()->isEnabled());
        QVERIFY(p->find<QWidget>(QStringLiteral("optBaud3"))->isEnabled());
        QCOMPARE(toHex(module->drain(20ms)), std::string());
        p->line.setClock(nullptr);
    }

    void anotherJobOnTheLineKeepsTheScriptFromStarting() {
        const QString path = writeScript("ok.velno", "CL 0\n");
        p->line.setBounds({std::chrono::milliseconds(60000), std::chrono::milliseconds(60000)});
        QVERIFY(p->line.start(velno::QueryJob::getId()).running());
        QCOMPARE(toHex(module->next(3)), std::string("1B 49 44"));
        QSignalSpy message(scripts(), &velno::ScriptRunController::message);
        QVERIFY(!scripts()->runScript(path));
        QCOMPARE(message.count(), 1);
        QCOMPARE(toHex(module->drain(20ms)), std::string());
        module->send(hex("41 42 43")); // the GetID job ends; the script starts now
        QTRY_VERIFY(!p->line.busy());
        QVERIFY(scripts()->runScript(path));
        QCOMPARE(toHex(module->next(4)), std::string("1B 43 4C 00"));
    }

    void stepsOnAnOwnersLineWaitForNoOtherJob() {
        // Steps handed to the panel's line owner: refused with the owner's reason while another
        // job has the line, nothing of them sent; run in order once the line is free.
        velno::LineOwner& owner = p->line;
        owner.setBounds({std::chrono::milliseconds(60000), std::chrono::milliseconds(60000)});
        QVERIFY(owner.start(velno::QueryJob::getId()).running());
        QCOMPARE(toHex(module->next(3)), std::string("1B 49 44"));
        std::vector<velno::step::Step> steps;
        steps.emplace_back(velno::ScriptSend{velno::CommandId::ClearScreen, hex("1B 43 4C 00")});
        velno::StepRunner refused(owner, {}, steps);
        refused.start();
        QVERIFY(refused.finished());
        QCOMPARE(int(refused.outcome()), int(velno::RunOutcome::Failed));
        QCOMPARE(toHex(module->drain(20ms)), std::string());

        module->send(hex("41 42 43")); // the GetID job ends
        QTRY_VERIFY(!owner.busy());
        steps.emplace_back(velno::step::Ask{velno::step::Query::FreeBuffer});
        velno::StepRunner job(owner, {}, steps);
        QSignalSpy answer(&job, &velno::StepRunner::answer);
        job.start();
        QCOMPARE(toHex(module->next(7)), std::string("1B 43 4C 00 1B 52 46"));
        module->send(hex("00 04"));
        QTRY_VERIFY(job.finished());
        QCOMPARE(int(job.outcome()), int(velno::RunOutcome::Done));
        QCOMPARE(answer.count(), 1);
        QCOMPARE(answer.at(0).at(0).toString(), QStringLiteral("1024"));
        QVERIFY(p->link.isOpen());
    }
};

QTEST_MAIN(ScriptRunTest)
#include "script_run_test.moc"
