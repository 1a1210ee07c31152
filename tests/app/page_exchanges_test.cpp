// The pages' exchanges with the module, each a job of the line owner: GetID, Read Buffer Free,
// and the baud-rate options that tell the module before the PC side changes. The line owner runs
// on a fake clock: a wait runs out when the test moves the clock past its bound.
#include "app/script_run_controller.h"
#include "serial/baud_change_job.h"
#include "testing/fake_line_clock.h"
#include "testing/ui_names.h"
#include "tests/app/pages_fixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <termios.h>

#include <memory>

using velno::Bytes;
using Chunks = QList<Bytes>;
Q_DECLARE_METATYPE(Chunks)
Q_DECLARE_METATYPE(velno::Bytes)

namespace {

const Bytes kGetId{0x1B, 0x49, 0x44};
const Bytes kReadBufferFree{0x1B, 0x52, 0x46};

// The reply bound the line owner waits by default.
constexpr std::chrono::milliseconds kReplyBound{2000};

} // namespace

class PageExchangesTest : public QObject, public PanelOnFakeModule {
    Q_OBJECT

private:
    velno::FakeLineClock clock;

    // Moves the line owner's clock by `by` and lets it look at its deadline.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        QCoreApplication::processEvents();
    }

    QLabel* idLabel() { return p->find<QLabel>(ui::idLabel); }
    QPushButton* getId() { return p->find<QPushButton>(ui::getIdButton); }
    QLabel* freeLabel() { return p->find<QLabel>(ui::freeBufferLabel); }

    // The module's side of Read Buffer Free: once the query is on the line, answer it.
    void answerReadBufferFree(const Bytes& answer) { module->after(kReadBufferFree, answer); }

    speed_t lineSpeed() {
        termios t{};
        ::tcgetattr(module->masterFd(), &t);
        return ::cfgetospeed(&t);
    }

private slots:
    void init() {
        QVERIFY(openPanel());
        p->line.setClock(&clock);
    }
    void cleanup() { closePanel(); }

    void getIdShowsByteOneOfTheAnswer_data() {
        QTest::addColumn<Bytes>("before");
        QTest::addColumn<Chunks>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Bytes>("replyData");
        QTest::addColumn<QString>("status"); // the whole answer, on the status line
        QTest::newRow("three bytes")
            << Bytes{} << Chunks{{0x56, 0x53, 0x31}} << QStringLiteral("S")
            << Bytes{0x56, 0x53, 0x31} << QStringLiteral("GetID: 56 53 31, 'S'");
        QTest::newRow("more than three, all kept")
            << Bytes{} << Chunks{{0x30, 0x31, 0x32, 0x33, 0x34}} << QStringLiteral("1")
            << Bytes{0x30, 0x31, 0x32, 0x33, 0x34} << QStringLiteral("GetID: 30 31 32 33 34, '1'");
        QTest::newRow("in pieces")
            << Bytes{} << Chunks{{0x41}, {0x42, 0x43}} << QStringLiteral("B")
            << Bytes{0x41, 0x42, 0x43} << QStringLiteral("GetID: 41 42 43, 'B'");
        // Input that was waiting before the query is not thrown away: it is part of the answer.
        QTest::newRow("earlier input counts")
            << Bytes{0x58} << Chunks{{0x41, 0x42}} << QStringLiteral("A") << Bytes{0x58, 0x41, 0x42}
            << QStringLiteral("GetID: 58 41 42, 'A'");
    }
    void getIdShowsByteOneOfTheAnswer() {
        QFETCH(Bytes, before);
        QFETCH(Chunks, answer);
        QFETCH(QString, shown);
        QFETCH(Bytes, replyData);
        QFETCH(QString, status);
        if (!before.empty()) {
            module->send(before);
            QTRY_COMPARE(p->link.bytesWaiting(), qint64(before.size()));
        }
        p->click(ui::getIdButton);
        QCOMPARE(module->next(kGetId.size()), kGetId);
        QVERIFY(!getId()->isEnabled());
        // Each piece arrives on its own before the next is sent.
        std::size_t arrived = 0;
        QObject counting;
        QObject::connect(&p->link, &velno::SerialLink::bytesReceived, &counting,
                         [&](const Bytes& bytes) { arrived += bytes.size(); });
        std::size_t given = 0;
        for (const Bytes& chunk : answer) {
            QVERIFY(p->text->idWaitRunning());
            module->send(chunk);
            given += chunk.size();
            QTRY_COMPARE(arrived, given);
        }
        QTRY_COMPARE(idLabel()->text(), shown);
        QCOMPARE(p->line.ReplyData(), replyData);
        QCOMPARE(p->link.bytesWaiting(), qint64(0));
        QVERIFY(getId()->isEnabled());
        QCOMPARE(p->status(), status);
    }

    void unansweredGetIdRefusesOtherSendsAndEndsAtItsBound() {
        p->click(ui::getIdButton);
        QCOMPARE(module->next(kGetId.size()), kGetId);
        // During the wait the other sending controls are off, and a send is refused with the
        // reason: nothing comes between the query and its answer.
        QVERIFY(!p->find<QPushButton>(ui::fontButton)->isEnabled());
        p->click(ui::fontButton);
        QVERIFY(!p->text->send(Bytes{0x08}));
        QCOMPARE(sent(), QString());
        QCOMPARE(p->status(), QStringLiteral("Nothing sent, busy: GetID running"));
        QVERIFY(!getId()->isEnabled());
        QVERIFY(p->text->idWaitRunning());
        advance(kReplyBound - std::chrono::milliseconds(1));
        QVERIFY(p->text->idWaitRunning());
        advance(std::chrono::milliseconds(1));
        QCOMPARE(idLabel()->text(), velno::TextPage::noAnswerMark());
        QVERIFY(getId()->isEnabled());
        QVERIFY(p->find<QPushButton>(ui::fontButton)->isEnabled());
        QVERIFY2(p->status().contains(QStringLiteral("did not answer")), qPrintable(p->status()));
        QVERIFY(p->line.ReplyData().empty());
    }

    void closingTheWindowEndsTheIdWait_data() {
        QTest::addColumn<int>("shownPage");
        QTest::newRow("on the Text page") << 0;
        QTest::newRow("from another page") << 3;
    }
    void closingTheWindowEndsTheIdWait() {
        QFETCH(int, shownPage);
        p->click(ui::getIdButton);
        QCOMPARE(module->next(kGetId.size()), kGetId);
        p->window.showPage(shownPage);
        p->window.close();
        QVERIFY(!p->window.isVisible());
        QVERIFY(!p->text->idWaitRunning());
        // Closing the window closes the port, as the program does: an answer after the close
        // reaches nothing.
        QVERIFY(!p->link.isOpen());
        module->send({0x41, 0x42, 0x43});
        // No port is open to read it; whatever the close left queued is handled now.
        QCoreApplication::processEvents();
        QCOMPARE(idLabel()->text(), QString());
        QVERIFY(p->line.ReplyData().empty());
    }

    void switchingTabsDoesNotEndTheIdWait() {
        p->click(ui::getIdButton);
        QCOMPARE(module->next(kGetId.size()), kGetId);
        p->window.showPage(2);
        QVERIFY(p->text->idWaitRunning());
        module->send({0x41, 0x42, 0x43});
        QTRY_COMPARE(idLabel()->text(), QStringLiteral("B"));
    }

    void pageDestroyedDuringTheIdWaitIsSafe() {
        // A page of its own on the same link, so that it can go while the link stays.
        auto* page = new velno::TextPage(p->line);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QTest::mouseClick(page->findChild<QPushButton*>(ui::getIdButton), Qt::LeftButton);
        QCOMPARE(module->next(kGetId.size()), kGetId);
        delete page;
        module->send({0x41, 0x42, 0x43});
        // Past the bound: neither the arriving bytes nor the deadline may reach the page.
        QTRY_COMPARE(p->link.bytesWaiting(), qint64(3));
        advance(kReplyBound * 2);
        QCOMPARE(p->link.bytesWaiting(), qint64(3));
        QVERIFY(!p->line.busy());
        QVERIFY(p->line.ReplyData().empty());
    }

    void readBufferFreeShowsTheAnswer_data() {
        QTest::addColumn<Bytes>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("status");
        QTest::newRow("00 04") << Bytes{0x00, 0x04} << QStringLiteral(" 1024")
                               << QStringLiteral("Read Buffer Free: 1024 bytes free (00 04)");
        QTest::newRow("FF FF") << Bytes{0xFF, 0xFF} << QStringLiteral(" 65535")
                               << QStringLiteral("Read Buffer Free: 65535 bytes free (FF FF)");
        QTest::newRow("10 00 7F") << Bytes{0x10, 0x00, 0x7F} << QStringLiteral(" 16")
                                  << QStringLiteral("Read Buffer Free: 16 bytes free (10 00 7F)");
    }
    void readBufferFreeShowsTheAnswer() {
        QFETCH(Bytes, answer);
        QFETCH(QString, shown);
        QFETCH(QString, status);
        QCOMPARE(freeLabel()->text(), QStringLiteral("0"));
        answerReadBufferFree(answer);
        p->click(ui::readBufferFreeButton);
        QTRY_COMPARE(freeLabel()->text(), shown);
        QCOMPARE(p->line.ReplyData(), answer);
        QCOMPARE(p->status(), status);
    }

    void lateIdAnswerNeverBecomesTheFreeBufferValue() {
        p->click(ui::getIdButton);
        QCOMPARE(module->next(kGetId.size()), kGetId);
        advance(kReplyBound);
        QCOMPARE(idLabel()->text(), velno::TextPage::noAnswerMark());
        // The identification comes after its wait ended and lies unread.
        module->send({0x41, 0x42, 0x43});
        QTRY_COMPARE(p->link.bytesWaiting(), qint64(3));
        answerReadBufferFree({0x00, 0x04});
        p->click(ui::readBufferFreeButton);
        QTRY_COMPARE(freeLabel()->text(), QStringLiteral(" 1024"));
        QCOMPARE(p->line.ReplyData(), (Bytes{0x00, 0x04}));
    }

    void unansweredReadBufferFreeKeepsTheOldValue() {
        // An earlier answer of another exchange is in ReplyData.
        p->click(ui::getIdButton);
        QCOMPARE(module->next(kGetId.size()), kGetId);
        module->send({0x41, 0x42, 0x43});
        QTRY_COMPARE(idLabel()->text(), QStringLiteral("B"));
        // Only one byte of the two comes.
        answerReadBufferFree({0x05});
        p->click(ui::readBufferFreeButton);
        QTRY_COMPARE(p->link.bytesWaiting(), qint64(1));
        advance(kReplyBound);
        QVERIFY(!p->line.busy());
        QCOMPARE(freeLabel()->text(), QStringLiteral("0"));
        QVERIFY2(p->status().contains(QStringLiteral("did not answer")), qPrintable(p->status()));
        QCOMPARE(p->line.ReplyData(), (Bytes{0x41, 0x42, 0x43}));
    }

    void choosingARateTellsTheModuleFirst_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("speed");
        QTest::newRow("2400") << 0 << QStringLiteral("1B 52 53 00") << QStringLiteral("2400,N,8,1")
                              << int(B2400);
        QTest::newRow("9600") << 2 << QStringLiteral("1B 52 53 02") << QStringLiteral("9600,N,8,1")
                              << int(B9600);
        QTest::newRow("28800") << 4 << QStringLiteral("1B 52 53 04")
                               << QStringLiteral("28800,N,8,1") << -1;
        QTest::newRow("57600") << 6 << QStringLiteral("1B 52 53 06")
                               << QStringLiteral("57600,N,8,1") << int(B57600);
        QTest::newRow("115200") << 8 << QStringLiteral("1B 52 53 08")
                                << QStringLiteral("115200,N,8,1") << int(B115200);
    }
    void choosingARateTellsTheModuleFirst() {
        QFETCH(int, index);
        QFETCH(QString, bytes);
        QFETCH(QString, settings);
        QFETCH(int, speed);
        // What the line was set to at the moment each write was handed over.
        QStringList writes;
        QObject::connect(&p->link, &velno::SerialLink::bytesSent, &p->link, [&](const Bytes& b) {
            writes << hex(b) + QStringLiteral(" @ ") + p->link.lineSettingsText() +
                          QStringLiteral(" ") + QString::number(lineSpeed());
        });
        p->click(QStringLiteral("optBaud%1").arg(index));
        QCOMPARE(writes,
                 QStringList{bytes + QStringLiteral(" @ 19200,N,8,1 ") + QString::number(B19200)});
        QCOMPARE(sent(), bytes);
        QTRY_COMPARE(p->link.lineSettingsText(), settings);
        if (speed >= 0)
            QCOMPARE(int(lineSpeed()), speed);
        QVERIFY(p->find<QRadioButton>(QStringLiteral("optBaud%1").arg(index))->isChecked());
        QVERIFY2(p->status().contains(settings), qPrintable(p->status()));
        // The next command goes out at the new rate.
        p->click(ui::clearScreenButton);
        QCOMPARE(writes.last(), QStringLiteral("1B 43 4C 00 @ ") + settings + QStringLiteral(" ") +
                                    QString::number(lineSpeed()));
        QCOMPARE(sent(), QStringLiteral("1B 43 4C 00"));
    }

    void ratesThatCannotBeChosen() {
        QVERIFY(p->find<QRadioButton>(QStringLiteral("optBaud3"))->isChecked());
        for (const char* name : {"optBaud7", "optBaud9", "optBaud3"}) {
            p->click(QString::fromLatin1(name));
            QCOMPARE(sent(), QString());
            QVERIFY(p->find<QRadioButton>(QStringLiteral("optBaud3"))->isChecked());
        }
        QVERIFY(!p->find<QRadioButton>(QStringLiteral("optBaud7"))->isEnabled());
        QVERIFY(!p->find<QRadioButton>(QStringLiteral("optBaud9"))->isEnabled());
        QCOMPARE(p->link.lineSettingsText(), QStringLiteral("19200,N,8,1"));
        QCOMPARE(int(lineSpeed()), int(B19200));
    }

    void rateNotTakenReselectsThePreviousOption() {
        p.reset();
        PagesPanel lonely(QStringLiteral("/dev/velno-missing"));
        lonely.click(QStringLiteral("optBaud8"));
        QVERIFY(lonely.find<QRadioButton>(QStringLiteral("optBaud3"))->isChecked());
        QVERIFY(!lonely.find<QRadioButton>(QStringLiteral("optBaud8"))->isChecked());
        QCOMPARE(lonely.system->selectedRate(), 3);
        QVERIFY2(lonely.status().contains(QStringLiteral("not changed")),
                 qPrintable(lonely.status()));
        QCOMPARE(sent(), QString());
    }

    // Whoever changes the line, the rate options and the status line show what it runs at, and
    // the next choice on the page starts from there.
    void theOptionsFollowTheLineWhoeverChangesIt_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("told");     // what the change itself sent
        QTest::addColumn<QString>("settings"); // the line's settings afterwards
        QTest::addColumn<int>("shown");        // the option checked afterwards, -1 none
        const auto row = [](const char* name, const char* how, const char* value, const char* told,
                            const char* settings, int shown) {
            QTest::newRow(name) << QString::fromLatin1(how) << QString::fromLatin1(value)
                                << QString::fromLatin1(told) << QString::fromLatin1(settings)
                                << shown;
        };
        row("script baud 115200", "script", "baud 115200\n", "1B 52 53 08", "115200,N,8,1", 8);
        row("baud change job on the owner", "job", "8", "1B 52 53 08", "115200,N,8,1", 8);
        row("script baud 2400", "script", "baud 2400\n", "1B 52 53 00", "2400,N,8,1", 0);
        row("reopened at another rate", "open", "57600,N,8,1", "", "57600,N,8,1", 6);
        row("reopened at a rate the page does not offer", "open", "1200,N,8,1", "", "1200,N,8,1",
            -1);
    }
    void theOptionsFollowTheLineWhoeverChangesIt() {
        QFETCH(QString, how);
        QFETCH(QString, value);
        QFETCH(QString, told);
        QFETCH(QString, settings);
        QFETCH(int, shown);
        QTemporaryDir dir;
        if (how == QLatin1String("script")) {
            const QString path = dir.filePath(QStringLiteral("rate.velno"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(value.toLatin1());
            file.close();
            QSignalSpy finished(p->panel.scripts.get(), &velno::ScriptRunController::finished);
            QVERIFY(p->panel.scripts->runScript(path));
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(finished.at(0).at(0).toBool(), true);
        } else if (how == QLatin1String("job")) {
            const int index = value.toInt();
            p->line.start(new velno::BaudChangeJob(index, settings));
            QTRY_VERIFY(!p->line.busy());
        } else {
            QVERIFY(p->line.open(module->port(), value));
        }
        QCOMPARE(sent(), told);
        QCOMPARE(p->link.lineSettingsText(), settings);
        QCOMPARE(p->system->selectedRate(), shown);
        for (int i = 0; i < velno::SystemPage::kRateCount; ++i)
            QCOMPARE(p->find<QRadioButton>(QStringLiteral("optBaud%1").arg(i))->isChecked(),
                     i == shown);
        const QString linkStatus = p->find<QLabel>(QStringLiteral("linkStatus"))->text();
        QVERIFY2(linkStatus.contains(settings), qPrintable(linkStatus));

        // Back to 19200 on the page: the module is told, at the rate the line runs at now.
        p->click(QStringLiteral("optBaud3"));
        QCOMPARE(sent(), QStringLiteral("1B 52 53 03"));
        QTRY_COMPARE(p->link.lineSettingsText(), QStringLiteral("19200,N,8,1"));
        QTRY_VERIFY(!p->line.busy());
        QCOMPARE(p->system->selectedRate(), 3);
        QVERIFY(p->find<QRadioButton>(QStringLiteral("optBaud3"))->isChecked());
        QVERIFY(p->find<QLabel>(QStringLiteral("linkStatus"))->text().contains("19200,N,8,1"));
        // And again: the rate in force is no change, nothing goes out.
        p->click(QStringLiteral("optBaud3"));
        QCOMPARE(sent(), QString());
    }

    void exchangesWithNoPortSendNothingAndWaitForNothing() {
        p.reset();
        PagesPanel lonely(QStringLiteral("/dev/velno-missing"));
        lonely.click(ui::getIdButton);
        QVERIFY(!lonely.text->idWaitRunning());
        QVERIFY(lonely.find<QPushButton>(ui::getIdButton)->isEnabled());
        lonely.click(ui::readBufferFreeButton);
        QCOMPARE(lonely.find<QLabel>(ui::freeBufferLabel)->text(), QStringLiteral("0"));
        QVERIFY(lonely.status().contains(QStringLiteral("not open")));
    }
};

QTEST_MAIN(PageExchangesTest)
#include "page_exchanges_test.moc"
