/*
 * Drives demo runs through a serial link into a fake module and compares the bytes that arrive
 * with a sequence computed separately from the same random state. Before each test a fresh chain
 * is built, module to link to line owner to runner, and it is taken down from the runner
 * backwards. The tests start or stop a run, let the event loop turn until its signals arrive, then
 * drain the module. The controller tests add the status texts, and the last test checks the widget
 * lock on its own, without the serial chain.
 */
#include "app/demo_controller.h"
#include "app/demo_runner.h"
#include "app/send_lock.h"
#include "demos/panel_random.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "testing/fake_module.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

using velno::Bytes;
using velno::DemoKind;
using velno::toHex;

class DemoRunnerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<velno::testing::FakeModule> module;
    std::unique_ptr<velno::SerialLink> link;
    std::unique_ptr<velno::LineOwner> line;
    std::unique_ptr<velno::PanelRandom> random;
    std::unique_ptr<velno::DemoRunner> runner;

    // What a press sends when every cycle goes out, from an independent source at the same state.
    static Bytes wholePress(DemoKind kind, velno::RandomSource& source, int cycles = -1) {
        // The source is advanced by the call, so two calls on one source give two consecutive
        // presses, the second continuing where the first ended.
        velno::DemoRun run(kind, source);
        Bytes out = run.clearPacket();
        // With the default -1 the counter moves away from zero, so only an exhausted run ends the
        // loop. A count of 0 yields just the clear packet, and 3 yields the clear and at most
        // three cycles.
        while (cycles-- != 0) {
            const auto cycle = run.nextCycle();
            if (!cycle)
                break;
            for (const Bytes& packet : cycle->packets)
                out.insert(out.end(), packet.begin(), packet.end());
        }
        return out;
    }

private slots:
    void init() {
        module = std::make_unique<velno::testing::FakeModule>();
        link = std::make_unique<velno::SerialLink>();
        QVERIFY(link->open(module->port()));
        line = std::make_unique<velno::LineOwner>(*link);
        random = std::make_unique<velno::PanelRandom>();
        runner = std::make_unique<velno::DemoRunner>(*line, *random);
    }
    void cleanup() {
        // The runner was built on the line and the line on the link, so each goes before what it
        // refers to. The random source stays until the next init() replaces it, when no runner is
        // left to use it.
        runner.reset();
        line.reset();
        link.reset();
        module.reset();
    }

    void completeRunSendsExactlyThePressAndKeepsTheLoopFree() {
        // The spy has to exist before start(), since it records only signals emitted after its
        // creation.
        QSignalSpy finished(runner.get(), &velno::DemoRunner::finished);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(5);
        QVERIFY(runner->start(DemoKind::TextDemo3));
        QVERIFY(runner->running());
        QVERIFY(!runner->start(DemoKind::LineGraphic)); // one run at a time
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        // The event loop kept running during the pauses.
        QVERIFY(ticks > 20);

        const Bytes got = module->drain(std::chrono::milliseconds(100));
        QCOMPARE(toHex(Bytes(got.begin(), got.begin() + 9)),
                 std::string("1B 43 4C 00 1B 46 4F 02 00"));
        // A fresh source matches the fixture's because both begin in the same state and this test
        // has made only one press.
        velno::PanelRandom reference;
        QCOMPARE(toHex(got), toHex(wholePress(DemoKind::TextDemo3, reference)));
    }

    // The status line follows the run cycle by cycle, named by the button that started it.
    void controllerTellsTheRunsProgressByTheButtonsCaption() {
        QWidget page;
        auto* button = new QPushButton(QStringLiteral("Text Demo 3"), &page);
        velno::DemoController demos(*runner);
        demos.addGroup({{button, DemoKind::TextDemo3}}, QStringLiteral("cmdStop"));
        QSignalSpy status(&demos, &velno::DemoController::statusMessage);
        QSignalSpy finished(runner.get(), &velno::DemoRunner::finished);
        button->click();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        // The 4% expected below fits 1/21 = 4.76% cut down, not rounded.
        QCOMPARE(status.count(), 21); // one message a cycle
        QVERIFY2(status.first().at(0).toString().startsWith(
                     QStringLiteral("Text Demo 3: cycle 1 of 21, 4%, about ")),
                 qPrintable(status.first().at(0).toString()));
        QVERIFY(status.first().at(0).toString().endsWith(QStringLiteral(" s left")));
        QCOMPARE(status.last().at(0).toString(),
                 QStringLiteral("Text Demo 3: cycle 21 of 21, 100%"));
    }

    // Stopped, the run says how far it got; its progress and time left are gone.
    void stoppedRunTellsTheCycleItStoppedAt() {
        QWidget page;
        auto* button = new QPushButton(QStringLiteral("Line Graphic Demo"), &page);
        velno::DemoController demos(*runner);
        QPushButton* stop =
            demos.addGroup({{button, DemoKind::LineGraphic}}, QStringLiteral("cmdStop"));
        QSignalSpy status(&demos, &velno::DemoController::statusMessage);
        QSignalSpy progress(runner.get(), &velno::DemoRunner::progress);
        QSignalSpy finished(runner.get(), &velno::DemoRunner::finished);
        button->click();
        // Three cycles of 201 leave the run far from its end, so the status still carries a time
        // left and the stop comes in the middle.
        QTRY_VERIFY(progress.count() >= 3);
        QVERIFY(status.last().at(0).toString().contains(QStringLiteral(" s left")));
        stop->click();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        // The cycle named is the last one on the wire: a CL, then one LINE packet a cycle.
        const Bytes got = module->drain(std::chrono::milliseconds(100));
        QCOMPARE((got.size() - 4) % 11, size_t{0});
        // With 4 bytes of clear and 11 a cycle, 37 bytes give (37 - 4) / 11 = 3 cycles.
        const auto cycles = static_cast<int>((got.size() - 4) / 11);
        // A count below 201 shows that the stop cut the run short.
        QVERIFY(cycles >= 3 && cycles < 201);
        QCOMPARE(status.last().at(0).toString(),
                 QStringLiteral("Line Graphic Demo: stopped at cycle %1 of 201").arg(cycles));
    }

    void stopEndsAfterTheCurrentCycleAndTheSequenceContinues() {
        QSignalSpy finished(runner.get(), &velno::DemoRunner::finished);
        QVERIFY(runner->start(DemoKind::LineGraphic));
        // A few cycles in: the clear and three LINE packets have reached the module.
        QTRY_VERIFY(module->receivedCount() >= 4 + 3 * 11);
        runner->stop();
        // The end is told from the event loop, after stop() has returned.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        const Bytes first = module->drain(std::chrono::milliseconds(100));
        QVERIFY(first.size() > 4);
        QCOMPARE((first.size() - 4) % 11, size_t{0}); // whole LINE packets only
        const int cyclesSent = static_cast<int>((first.size() - 4) / 11);
        QVERIFY(cyclesSent < 201);

        // The next press draws on from the last cycle that was sent.
        const std::size_t before = module->receivedCount();
        QVERIFY(runner->start(DemoKind::CircleGraphic));
        QTRY_VERIFY(module->receivedCount() >= before + 4 + 2 * 9);
        runner->stop();
        const Bytes second = module->drain(std::chrono::milliseconds(100));
        // One reference serves both comparisons, and their order matters: replaying the sent line
        // cycles brings it to the state from which the circles must continue. A runner that drew
        // ahead past the stop, or began afresh, would fail the second comparison.
        velno::PanelRandom reference;
        QCOMPARE(toHex(first), toHex(wholePress(DemoKind::LineGraphic, reference, cyclesSent)));
        const size_t circles = (second.size() - 4) / 9;
        QCOMPARE(toHex(second),
                 toHex(wholePress(DemoKind::CircleGraphic, reference, static_cast<int>(circles))));
    }

    void closedPortRefusesTheRunAtOnce() {
        link->close();
        // Even a refused run reports its end, so the spy is set up before start().
        QSignalSpy finished(runner.get(), &velno::DemoRunner::finished);
        QSignalSpy started(runner.get(), &velno::DemoRunner::started);
        QVERIFY(!runner->start(DemoKind::BoxGraphic));
        QCOMPARE(started.count(), 0);
        // start() says so at once; the end follows from the event loop.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(!runner->running());
    }

    void sendLockGivesBackOnlyWhatItTook() {
        QWidget root;
        auto* a = new QPushButton(&root);
        auto* b = new QPushButton(&root);
        auto* alreadyOff = new QCheckBox(&root);
        auto* slider = new QSlider(&root);
        // Disabled before the lock engages, so release() has to leave it off; enabling every child
        // would fail the last check.
        alreadyOff->setEnabled(false);
        velno::SendLock lock;
        // The list names the widgets left usable while the lock holds.
        lock.engage(&root, {b});
        QVERIFY(!a->isEnabled());
        QVERIFY(b->isEnabled());
        QVERIFY(!slider->isEnabled());
        lock.release();
        QVERIFY(a->isEnabled());
        QVERIFY(slider->isEnabled());
        QVERIFY(!alreadyOff->isEnabled());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(DemoRunnerTest)
#include "demo_runner_test.moc"
