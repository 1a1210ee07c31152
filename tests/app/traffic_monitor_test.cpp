/*
 * Runs a whole panel against a fake serial module and checks what its traffic monitor logs, shows,
 * saves and sends. Bytes leave through p->link, p->line or a clicked button and are read at the
 * far end with module->next(); module->send() plays the answers back. The dock's log takes the
 * traffic first and the table's model catches up later from the event loop, so tests wait for
 * log().size() before reading the log and for rowCount() before selecting or reading rows. Modal
 * dialogs block the code that opens them, so their answers are armed on timers beforehand. The
 * fixture opens a panel before a test function and closes it after, so the functions share no
 * panel state.
 */
#include "app/port_menu.h"
#include "app/traffic_monitor_dock.h"
#include "serial/baud_change_job.h"
#include "serial/flash_download_job.h"
#include "serial/query_job.h"
#include "testing/hex.h"
#include "testing/typed_entries.h"
#include "tests/app/pages_fixture.h"
#include "translations/language.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <thread>

using velno::Bytes;
using velno::toHex;
using velno::testing::hex;

// The fixture base brings the panel p, the fake module and sent(), which the tests below compare
// with an empty string to show that nothing went out.
class TrafficMonitorTest : public QObject, public PanelOnFakeModule {
    Q_OBJECT

    velno::TrafficMonitorDock* dock() { return p->panel.monitor; }
    velno::PortMenu* portMenu() { return p->panel.portMenu; }

    // Answers the next save dialog with `path` once it is open.
    void answerSaveDialog(const QString& path) {
        // The dialog runs its own event loop inside the call that opens it, so the answer has to
        // come from a timer started before that call. The timer polls every 10 ms and goes away
        // only after it has answered, so arm it just for a dialog that will open: one left over
        // would answer the next save dialog instead.
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // fileNameEdit is the object name of the name field in Qt's own file dialog. Without a
            // dialog or without that field the pointer stays null and the timer simply tries
            // again.
            auto* name =
                dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (name && dialog->isVisible()) {
                // Deferred, because the timer is still inside its own timeout signal here and a
                // plain delete would destroy it together with the running lambda.
                timer->deleteLater();
                name->setText(path);
                // accept() is protected in QFileDialog, but as a slot it can be called by name
                // through the meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        timer->start(10);
    }
    // Matches the full visible text, down to the single "…" character, so it finds the actions
    // only while the interface is in English. Gives null when no action has that text.
    QAction* monitorAction(const QString& text) {
        for (QAction* action : dock()->findChildren<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    static QString readText(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as an empty string, so a save that never happened
        // shows up as a failed comparison.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The saved script without its header's comments.
    static QString commandsOf(const QString& path) {
        // Splitting and joining at the same character keeps the final newline: "A\n" becomes "A"
        // and "", and joins back to "A\n". The expected scripts therefore end in a newline too.
        // Other comment lines, such as the one for a stopped download, are kept.
        QStringList lines = readText(path).split(QLatin1Char('\n'));
        lines.removeIf([](const QString& line) {
            return line.startsWith(QStringLiteral("# Saved by")) ||
                   line.startsWith(QStringLiteral("# Port:"));
        });
        return lines.join(QLatin1Char('\n'));
    }

    void clickClearScreen() {
        // Command3 is the panel button that sends 1B 43 4C 00, which the monitor names Clear
        // Screen.
        QTest::mouseClick(p->window.findChild<QPushButton*>(QStringLiteral("Command3")),
                          Qt::LeftButton);
    }

private slots:
    void init() {
        // A failure in init() makes Qt Test skip the test function, so the tests can use p and
        // module without checking them again.
        QVERIFY(openPanel());
        QVERIFY(p->link.isOpen());
    }
    void cleanup() { closePanel(); }

    void hiddenUntilShownFromTheViewMenu() {
        QVERIFY(!dock()->isVisible());
        // The monitor's toggle is expected to be the first entry of the View menu. value(0) gives
        // null for an empty menu, where at(0) would assert.
        QAction* toggle = p->window.viewMenu()->actions().value(0);
        QVERIFY(toggle);
        toggle->trigger();
        QVERIFY(dock()->isVisible());
    }

    void listsWritesAndReadsDecoded() {
        dock()->show();
        clickClearScreen();
        p->link.write({0x1B, 0x49, 0x44});
        // Two writes, one read: 4 bytes of Clear Screen and 3 of GetID arrive as one run of 7,
        // because the wire keeps no boundary between them. Reading the request before answering
        // also fixes the order of the rows: the answer can only be the third.
        QCOMPARE(toHex(module->next(7)), std::string("1B 43 4C 00 1B 49 44"));
        module->send({0x41, 0x42, 0x43});
        QTRY_COMPARE(dock()->log().size(), size_t{3});
        QCOMPARE(dock()->log().row(0).name, std::string("Clear Screen"));
        QCOMPARE(dock()->log().row(1).name, std::string("GetID"));
        QCOMPARE(dock()->log().row(2).name, std::string("ID answer"));
        QCOMPARE(dock()->log().row(2).direction, velno::TrafficDirection::Received);
        // The log already has its three rows here, but the table may still be behind, and
        // selectRow() can only select a row the model holds.
        QTRY_COMPARE(dock()->table()->model()->rowCount(), 3);

        dock()->copyHex(); // no selection: the last row
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("41 42 43"));
        dock()->table()->selectRow(0);
        dock()->copyCArray();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("{0x1B, 0x43, 0x4C, 0x00}"));
    }

    // "Save as script…" saves the session whatever is selected, "Save selection as script…" the
    // selected rows; the status line says how many commands went into which file.
    void scriptSavesTakeTheSessionOrTheSelectionAndSayWhatWentIn() {
        dock()->show();
        clickClearScreen();
        QVERIFY(p->link.write(hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00")));
        QVERIFY(p->link.write(hex("41 42")));
        QCOMPARE(toHex(module->next(4 + 11 + 2)),
                 std::string("1B 43 4C 00 1B 4C 49 1E 00 0A 00 2C 01 C8 00 41 42"));
        QTRY_COMPARE(dock()->log().size(), size_t(3));
        QAction* selection = monitorAction(QStringLiteral("Save selection as script…"));
        QVERIFY(selection);
        QVERIFY(!selection->isEnabled()); // nothing selected yet
        QTRY_COMPARE(dock()->table()->model()->rowCount(), 3);
        dock()->table()->selectRow(1);
        QVERIFY(selection->isEnabled());

        QTemporaryDir dir;
        const QString session = dir.filePath(QStringLiteral("session.velno"));
        // Armed before trigger(), which does not return until the save dialog has closed.
        answerSaveDialog(session);
        monitorAction(QStringLiteral("Save as script…"))->trigger();
        // Row 1 is still selected at this point, yet all three commands are in the file: this
        // action ignores the selection.
        QCOMPARE(commandsOf(session),
                 QStringLiteral("Clear Screen 0\nLINE 30 10 300 200\nPRINT \"AB\"\n"));
        QCOMPARE(p->window.statusBar()->currentMessage(),
                 QStringLiteral("3 commands saved to %1").arg(QDir::toNativeSeparators(session)));

        const QString chosen = dir.filePath(QStringLiteral("chosen.velno"));
        answerSaveDialog(chosen);
        selection->trigger();
        QCOMPARE(commandsOf(chosen), QStringLiteral("LINE 30 10 300 200\n"));
        QCOMPARE(p->window.statusBar()->currentMessage(),
                 QStringLiteral("1 command saved to %1").arg(QDir::toNativeSeparators(chosen)));
    }

    // A download the panel stopped is no `download` step: the script says where it stopped, and
    // the status line that it was left out.
    void aStoppedDownloadIsSavedAsACommentOfWhereItStopped() {
        QTemporaryDir dir;
        // 600 bytes fill two pages of 256 and part of a third, hence the page count 03 00 in the
        // erase request below.
        auto* job = new velno::FlashDownloadJob(Bytes(600, 0x5A), 600); // three pages
        job->setSource(dir.path());
        QVERIFY(p->line.start(job).running());
        QCOMPARE(toHex(module->next(10)), std::string("1B 45 56 61 70 7A 65 61 74 64"));
        module->send(hex("4B"));
        QCOMPARE(toHex(module->next(7)), std::string("03 00 45 72 61 73 45"));
        module->send(hex("01"));
        // 256 bytes of page data and the 5 letters of "WritE" make 261. Taking them all before
        // cancelling puts the stop after the first page has gone out and before the module has
        // answered it, which the script reports as "after page 1 of 3".
        QCOMPARE(module->next(261).size(), size_t(261)); // page 0 and its "WritE"
        p->line.cancel();
        // The job ends from the event loop, not inside cancel(), so the next command has to wait
        // until the line is free.
        QTRY_VERIFY(!p->line.busy());
        QVERIFY(p->line.send(hex("1B 43 4C 00")));
        QCOMPARE(toHex(module->next(4)), std::string("1B 43 4C 00"));
        QTRY_VERIFY(dock()->log().size() >= 5);

        const QString path = dir.filePath(QStringLiteral("session.velno"));
        answerSaveDialog(path);
        monitorAction(QStringLiteral("Save as script…"))->trigger();
        QCOMPARE(commandsOf(path),
                 QStringLiteral("# Download BMP file from %1: stopped after page 1 of 3 "
                                "(cancelled); left out here, as a replay would not stop where it "
                                "stopped\nClear Screen 0\n")
                     .arg(dir.path()));
        QCOMPARE(p->window.statusBar()->currentMessage(),
                 QStringLiteral("1 command saved to %1; 1 flash download left out, named in a "
                                "comment")
                     .arg(QDir::toNativeSeparators(path)));
    }

    void savesTheLogAndCapturesRawBytes() {
        QTemporaryDir dir;
        const QString capture = dir.filePath(QStringLiteral("raw.bin"));
        // One capture makes two files: bytes sent go to the given path, bytes received to the same
        // path with .rx added.
        QVERIFY(dock()->captureRaw(capture));
        clickClearScreen();
        module->send({0x55});
        // Waits on the file itself while the capture is still running, so received bytes must
        // reach the disk without the capture being closed first.
        QTRY_VERIFY(QFileInfo(capture + QStringLiteral(".rx")).size() == 1);
        // A null path ends the capture; the file is read only after that.
        QVERIFY(dock()->captureRaw(QString()));
        QFile sent(capture);
        QVERIFY(sent.open(QIODevice::ReadOnly));
        // The length is given because the last byte is 00: without it QByteArray would stop at
        // that byte and hold three bytes instead of four.
        QCOMPARE(sent.readAll(), QByteArray("\x1B\x43\x4C\x00", 4));

        // Whether or not a pause has closed the received byte's group yet, the saved log holds
        // it.
        const QString logPath = dir.filePath(QStringLiteral("log.txt"));
        QVERIFY(dock()->saveLog(logPath));
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("-> Clear Screen  Page=0  [1B 43 4C 00]")),
                 qPrintable(text));
        // No query was waiting when 55 came in, so the row is a Reply marked "unasked".
        QVERIFY2(text.contains(QStringLiteral("<- Reply  unasked  [55]")), qPrintable(text));
    }

    // A link at a saved or captured file's name is replaced, never written through; a folder
    // there makes the save fail with the reason, and what it holds stays.
    void savesNeverWriteThroughALink() {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        {
            // The inner block closes the file, and so writes out its content, before any link
            // points at it.
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("mine");
        }
        clickClearScreen();
        QTRY_VERIFY(dock()->log().size() >= 1);
        // raw.bin.rx needs its own link, as the capture opens it without being given its name.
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
            // QFileInfo follows links, so isFile() would also be true for a link to the victim;
            // isSymLink() is what shows that the link itself was replaced.
            QVERIFY2(!info.isSymLink() && info.isFile(), name);
        }
        QFile kept(victim);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("mine"));
        // The victim is still the only file listed in its folder, so the saves put nothing next to
        // the link's target either.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"victim"});

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
        // Unlike a link, a folder at the name is not replaced: the save returns false and
        // lastSaveError() holds the reason to show.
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
        // The first module is still there and listening; 50 ms of silence on it shows that the
        // click went to the new port alone.
        QVERIFY(module->drain(std::chrono::milliseconds(50)).empty());
    }

    void sendingControlsAndTheRoundTripFollowTheBusySignal() {
        auto* measure = portMenu()->findChild<QAction*>(QStringLiteral("actMeasureRoundTrip"));
        QVERIFY(measure);
        auto* clear = p->window.findChild<QPushButton*>(QStringLiteral("Command3"));
        auto* exit = p->window.findChild<QPushButton*>(QStringLiteral("Command2"));
        QVERIFY(measure->isEnabled() && clear->isEnabled() && exit->isEnabled());
        QVERIFY(p->line.start(velno::QueryJob::getId()).running());
        // The request is read first, so the query is certainly under way and unanswered while the
        // disabled controls are checked.
        QCOMPARE(toHex(module->next(3)), std::string("1B 49 44"));
        QVERIFY(!measure->isEnabled());
        QVERIFY(!clear->isEnabled());
        QVERIFY(exit->isEnabled());               // Exit ends the job; it never waits for it
        QVERIFY(!portMenu()->measureRoundTrip()); // refused, nothing sent
        QVERIFY(module->drain(std::chrono::milliseconds(30)).empty());
        // These three bytes are the answer GetID waits for; they end the job and free the line.
        module->send({0x56, 0x53, 0x31});
        // The controls follow busyChanged(false), told from the event loop once the job ended.
        QTRY_VERIFY(!p->line.busy() && measure->isEnabled());
        QVERIFY(measure->isEnabled() && clear->isEnabled() && exit->isEnabled());
        // The monitor saw the answer once, and nothing was dropped.
        QTRY_COMPARE(dock()->log().size(), size_t{2});
        // The job took the answer off the link and the monitor logged it as well: one row for the
        // request and one for the answer, with nothing left over to count as dropped.
        QCOMPARE(dock()->bytesDropped(), quint64{0});
    }

    void showsHowManyReceivedBytesWereDropped() {
        dock()->show();
        // More than the link keeps while nobody reads: the rest is counted, not kept.
        const Bytes flood(velno::SerialLink::kReceiveLimit + 1000, 0x55);
        // Sent from a second thread so that this one stays free to run the event loop in which the
        // link receives. The lambda holds flood by reference, so flood has to live until join().
        std::thread farEnd([&] { module->send(flood); });
        QTRY_COMPARE(dock()->bytesDropped(), quint64{1000});
        farEnd.join();
        // The numbers add up: of kReceiveLimit + 1000 bytes exactly kReceiveLimit are still
        // waiting and exactly 1000 were counted as dropped.
        QCOMPARE(p->link.bytesWaiting(), velno::SerialLink::kReceiveLimit);
        QTRY_VERIFY(dock()
                        ->findChild<QLabel*>(QStringLiteral("trafficDropped"))
                        ->text()
                        .startsWith(QStringLiteral("1000 bytes dropped")));
    }

    // Types an entry in "Send bytes" and clicks Send, as the operator does.
    void typeAndSend(const QString& entry) {
        // Although declared among the private slots, this is not run as a test, because Qt Test
        // calls only slots without parameters. A QVERIFY that fails in here returns from this
        // helper alone; the calling test goes on to its next line.
        auto* combo = dock()->findChild<QComboBox*>(QStringLiteral("sendBytesEntry"));
        QVERIFY(combo);
        combo->setEditText(entry);
        QTest::mouseClick(dock()->findChild<QPushButton*>(QStringLiteral("sendBytesButton")),
                          Qt::LeftButton);
    }

    void sendsTypedBytesAsTheyStand() {
        dock()->show();
        const struct {
            QString entry;
            const char* wire;
            const char* shown; // the row the monitor decodes from them
        } cases[] = {
            {QStringLiteral("1B 43 4C 00"), "1B 43 4C 00", "Clear Screen"},
            {QStringLiteral("1b424c01"), "1B 42 4C 01", "Backlight"},
            // Text, then the back-space byte: two rows, the last one Back Space.
            {QStringLiteral("\"AT\\r\\n\\x08\""), "41 54 0D 0A 08", "Back Space"},
        };
        // The entries cover spaced hex, hex run together in lower case, and quoted text with
        // escapes. In the last one the C++ literal's doubled backslashes are single ones in the
        // field, so A, T, \r, \n and \x08 go out as 41 54 0D 0A 08.
        for (const auto& c : cases) {
            typeAndSend(c.entry);
            const Bytes want = velno::testing::hex(c.wire);
            QCOMPARE(toHex(module->next(want.size())), std::string(c.wire));
            // Ends at "byte" so that it matches the singular and the plural alike.
            QVERIFY2(p->status().startsWith(QStringLiteral("Sent %1 byte").arg(want.size())),
                     qPrintable(p->status()));
            QCOMPARE(dock()->sendHistory().value(0), c.entry);
            // The size is tested first because size() - 1 is unsigned and would wrap round on an
            // empty log. The last row is the one looked at, since one entry can decode to several
            // rows.
            QTRY_VERIFY(dock()->log().size() > 0 &&
                        dock()->log().row(dock()->log().size() - 1).name.starts_with(c.shown));
        }
        QCOMPARE(dock()->sendHistory().size(), 3);
        // Sent again: one entry in the history, now the first.
        typeAndSend(QStringLiteral("1B 43 4C 00"));
        QCOMPARE(toHex(module->next(4)), std::string("1B 43 4C 00"));
        QCOMPARE(dock()->sendHistory().size(), 3);
        QCOMPARE(dock()->sendHistory().value(0), QStringLiteral("1B 43 4C 00"));
    }

    void aMalformedEntrySendsNothingAndSaysWhere() {
        dock()->show();
        const struct {
            QString entry;
            QString where;
        } cases[] = {
            {QStringLiteral("1B 43 4C 0"), QStringLiteral("column 10")},
            {QStringLiteral("\"AB\\xZ1\""), QStringLiteral("column 4")},
        };
        // Columns count from 1 over the characters as typed. In 1B 43 4C 0 the lone digit is the
        // 10th character; in the quoted entry the quote, A and B take columns 1 to 3, so the bad
        // escape starts at column 4.
        for (const auto& c : cases) {
            typeAndSend(c.entry);
            QVERIFY2(dock()->sendProblem().contains(c.where), qPrintable(dock()->sendProblem()));
            QVERIFY2(p->status().contains(c.where), qPrintable(p->status()));
            QVERIFY(dock()->sendHistory().isEmpty());
        }
        QCOMPARE(sent(), QString());
        // A good entry afterwards clears the complaint.
        typeAndSend(QStringLiteral("08"));
        QCOMPARE(toHex(module->next(1)), std::string("08"));
        QCOMPARE(dock()->sendProblem(), QString());
    }

    void typedEntriesGoOutAsTypedOrStayInTheFieldMarked() {
        dock()->show();
        auto* combo = dock()->findChild<QComboBox*>(QStringLiteral("sendBytesEntry"));
        auto* mark = dock()->findChild<QAction*>(QStringLiteral("sendBytesRefused"));
        QVERIFY(combo && mark);
        // An entry with a null wire is one that must be refused; the others give the bytes that
        // must go out.
        for (const velno::testing::TypedEntry& c : velno::testing::typedEntries()) {
            const QString entry = QString::fromUtf8(c.entry);
            // Taken before sending, so that a refused entry can be shown to leave the history
            // exactly as it was, including what earlier good entries put there.
            const QStringList before = dock()->sendHistory();
            typeAndSend(entry);
            if (c.wire) {
                const Bytes want = velno::testing::hex(c.wire);
                QCOMPARE(toHex(module->next(want.size())), toHex(want));
                QCOMPARE(dock()->sendHistory().value(0), entry);
                QVERIFY2(!mark->isVisible(), c.entry);
                continue;
            }
            const QString said =
                QStringLiteral("column %1: %2").arg(c.column).arg(QString::fromUtf8(c.why));
            QVERIFY2(dock()->sendProblem().contains(said), qPrintable(dock()->sendProblem()));
            QVERIFY2(p->status().contains(said), qPrintable(p->status()));
            // The refused text stays in the field so that the operator can mend it instead of
            // typing it again.
            QCOMPARE(combo->currentText(), entry);
            QVERIFY2(mark->isVisible(), c.entry);
            QCOMPARE(dock()->sendHistory(), before);
            QCOMPARE(sent(), QString());
        }
    }

    void theHistoryIsOfferedButNeverCompletesWhatIsTyped() {
        dock()->show();
        auto* combo = dock()->findChild<QComboBox*>(QStringLiteral("sendBytesEntry"));
        auto* mark = dock()->findChild<QAction*>(QStringLiteral("sendBytesRefused"));
        typeAndSend(QStringLiteral("1B 43 4C 00"));
        QCOMPARE(toHex(module->next(4)), std::string("1B 43 4C 00"));
        combo->clearEditText();
        combo->lineEdit()->setFocus();
        // What is typed is the start of the entry just stored; a completing field would fill it up
        // to 1B 43 4C 00, and Return would then send bytes nobody typed.
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("1B 43 4"));
        QCOMPARE(combo->currentText(), QStringLiteral("1B 43 4"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCOMPARE(sent(), QString());
        QCOMPARE(combo->currentText(), QStringLiteral("1B 43 4"));
        // The lone 4 is the 7th character, so the message says column 7, while the cursor position
        // checked below counts from 0 and is 6.
        QVERIFY(dock()->sendProblem().contains(QStringLiteral("column 7")));
        QVERIFY(mark->isVisible());
        QCOMPARE(dock()->sendHistory(), QStringList{QStringLiteral("1B 43 4C 00")});
        // The cursor stands at the refused word; mending the entry takes the mark away, sending
        // it stores it.
        QCOMPARE(combo->lineEdit()->cursorPosition(), 6);
        // The cursor stands in front of the 4; without End the C would go in before it and make
        // the word C4.
        QTest::keyClick(combo->lineEdit(), Qt::Key_End);
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("C"));
        QVERIFY(!mark->isVisible());
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCOMPARE(toHex(module->next(3)), std::string("1B 43 4C"));
        // The newest entry comes first, and the refused 1B 43 4 was never stored.
        QCOMPARE(dock()->sendHistory(),
                 (QStringList{QStringLiteral("1B 43 4C"), QStringLiteral("1B 43 4C 00")}));
    }

    // "Save as C…" never renames: a file name the C function cannot have is told, with the
    // reason, and another name is asked for.
    void saveAsCAsksAgainForANameTheFunctionCannotHave() {
        dock()->show();
        clickClearScreen();
        QCOMPARE(toHex(module->next(4)), std::string("1B 43 4C 00"));
        QTRY_VERIFY(dock()->log().size() > 0);
        QTemporaryDir dir;
        const QString refused = dir.filePath(QStringLiteral("main.c"));
        const QString chosen = dir.filePath(QStringLiteral("board_show.c"));
        QStringList warnings;
        QTimer closer;
        // Reads and closes the warning that appears between the two save dialogs. The second
        // answer is armed here and not at the start, because an answer timer takes whichever save
        // dialog is active: two armed together could both go to the first one.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warnings << box->text();
                answerSaveDialog(chosen);
                box->close();
            }
        });
        closer.start(10);
        answerSaveDialog(refused);
        QAction* save = monitorAction(QStringLiteral("Save as C…"));
        QVERIFY(save);
        // Returns only after the whole exchange: the dialog answered with main.c, the warning,
        // then the dialog answered with board_show.c.
        save->trigger();
        closer.stop();
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(QStringLiteral("'main' cannot name the C code: main is the "
                                                     "firmware's own entry point")),
                 qPrintable(warnings[0]));
        QVERIFY(!QFile::exists(refused));
        // The function takes its name from the chosen file without the suffix: board_show.c gives
        // board_show().
        QVERIFY2(
            readText(chosen).contains(QStringLiteral("velno_status board_show(velno_dev *dev)")),
            qPrintable(readText(chosen)));
        QVERIFY2(p->status().contains(QStringLiteral("board_show.c")), qPrintable(p->status()));
    }

    void typedBytesAreRefusedWhileADownloadRuns() {
        dock()->show();
        Bytes rom(300, 0x5A);
        QVERIFY(p->line.start(new velno::FlashDownloadJob(rom, 300)).running());
        // The request goes out; the module has not answered it.
        QCOMPARE(toHex(module->next(10)), std::string("1B 45 56 61 70 7A 65 61 74 64"));
        auto* button = dock()->findChild<QPushButton*>(QStringLiteral("sendBytesButton"));
        QTRY_VERIFY(!button->isEnabled());
        // Calls the dock directly, past the disabled button, so the refusal is shown to be
        // sendBytes()'s own and not just the button's state.
        QVERIFY(!dock()->sendBytes(QStringLiteral("1B 43 4C 00")));
        QVERIFY2(dock()->sendProblem().contains(QStringLiteral("busy")),
                 qPrintable(dock()->sendProblem()));
        QCOMPARE(sent(), QString());
        p->line.cancel();
        QTRY_VERIFY(!p->line.busy() && button->isEnabled());
        // Throws away anything the module may still have received around the cancel, so that the
        // next four bytes read are those of the typed entry.
        module->drain(std::chrono::milliseconds(30));
        QVERIFY(dock()->sendBytes(QStringLiteral("1B 43 4C 00")));
        QCOMPARE(toHex(module->next(4)), std::string("1B 43 4C 00"));
    }

    void aRateChangeShowsItsRate() {
        dock()->show();
        p->line.start(new velno::BaudChangeJob(5, QStringLiteral("38400,N,8,1")));
        QCOMPARE(toHex(module->next(4)), std::string("1B 52 53 05"));
        // On the wire the command carries only the code 05; the table shows the rate it stands
        // for, taken from the settings the job was started with.
        QTRY_VERIFY(dock()->log().size() == 1);
        QTRY_COMPARE(dock()->table()->model()->index(0, 3).data().toString(),
                     QStringLiteral("38400 baud"));
    }

    void bytesAndClearAreInSightAtTheDocksWidth() {
        // Floating, the dock can be given a width of its own, free of the main window's layout.
        dock()->setFloating(true);
        dock()->resize(500, 400);
        dock()->show();
        QVERIFY(QTest::qWaitForWindowExposed(dock()));
        // Long commands and fields: Command and Fields grow, but never push Bytes out.
        QTableView* table = dock()->table();
        // Measured before any traffic, as the starting width that the longer fields must exceed.
        const int fieldsAtFirst = table->columnWidth(3);
        p->line.send(velno::testing::hex("1B 50 55 2C 01 C8 00 2C 01 C8 00 02")); // LOGICAL PUSH
        p->line.send(velno::testing::hex("1B 42 46 2C 01 C8 00 2C 01 C8 00 02")); // BOX FILL
        QTRY_COMPARE(dock()->log().size(), size_t{2});
        QTRY_COMPARE(table->model()->rowCount(), 2);
        QTRY_VERIFY2(
            table->columnWidth(3) > fieldsAtFirst, // fitted to the longer fields
            qPrintable(QStringLiteral("%1 %2").arg(table->columnWidth(3)).arg(fieldsAtFirst)));
        // The x position of the left edge of Bytes inside the viewport. Adding the width of three
        // hex bytes asks for more than a sliver: at least the start of a command must be readable
        // without scrolling.
        const int bytesLeft = table->horizontalHeader()->sectionViewportPosition(4);
        const int viewport = table->viewport()->width();
        const int aByte = table->fontMetrics().horizontalAdvance(QStringLiteral("1B 50 55 "));
        QVERIFY2(bytesLeft + aByte < viewport,
                 qPrintable(QStringLiteral("Bytes at %1 of %2").arg(bytesLeft).arg(viewport)));
        // The whole bytes in the tooltip.
        QCOMPARE(table->model()->index(0, 4).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("1B 50 55 2C 01 C8 00 2C 01 C8 00 02"));
        // Clear is a button on the toolbar, not behind its overflow.
        auto* tools = dock()->findChild<QToolBar*>(QStringLiteral("trafficTools"));
        QAction* clear = dock()->findChild<QAction*>(QStringLiteral("trafficClear"));
        QVERIFY(tools && clear);
        // A toolbar hides the buttons that do not fit, so the button has to be visible and lie
        // wholly inside the toolbar's own rectangle.
        QWidget* button = tools->widgetForAction(clear);
        QVERIFY(button && button->isVisible());
        QVERIFY(tools->rect().contains(button->geometry()));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(table->model()->rowCount(), 0);
    }

    void aDownloadIsOneRowThatOpensToItsRows() {
        dock()->show();
        using velno::testing::hex;
        // Sends one side, then the other, and waits for the total number of rows before the next
        // step, so the rows come in a fixed order. An empty side is skipped, as for Clear Screen,
        // which has no answer.
        const auto exchange = [&](const Bytes& sent, const Bytes& answer, size_t rows) {
            if (!sent.empty())
                QVERIFY(p->link.write(sent));
            if (!answer.empty())
                module->send(answer);
            QTRY_COMPARE(dock()->log().size(), rows);
        };
        Bytes page(256, 0x11);
        const Bytes write = hex("57 72 69 74 45");
        // The full write is 261 bytes, 256 of data and 5 of "WritE". It adds three rows with its
        // answer, as the erase does, so the totals run 2, 5, 8, 11 and end at 12 with Clear
        // Screen.
        page.insert(page.end(), write.begin(), write.end());
        exchange(hex("1B 45 56 61 70 7A 65 61 74 64"), hex("4B"), 2);
        exchange(hex("02 00 45 72 61 73 45"), hex("06"), 5);
        exchange(page, hex("06"), 8);
        exchange(page, hex("06"), 11);
        exchange(hex("1B 43 4C 00"), {}, 12);

        QTableView* table = dock()->table();
        // Folding hides rows in the view and leaves them in the model: the model has 12 rows while
        // only 2 are shown.
        const auto shownRows = [table] {
            int shown = 0;
            for (int row = 0; row < table->model()->rowCount(); ++row)
                shown += table->isRowHidden(row) ? 0 : 1;
            return shown;
        };
        QTRY_COMPARE(table->model()->rowCount(), 12);
        QCOMPARE(shownRows(), 2); // the download and Clear Screen
        const QModelIndex head = table->model()->index(0, 2);
        QCOMPARE(head.data().toString(), QStringLiteral("▸ Download"));
        QCOMPARE(table->model()->index(0, 3).data().toString(),
                 QStringLiteral("request, acknowledged, 2 pages, erased, page 2 of 2 sent, 2 "
                                "written, done"));
        // Opened by a double-click: every page; closed again by Enter.
        const QRect cell = table->visualRect(head);
        // An item view takes a double-click only on the item that was pressed before it, so a
        // single click goes first, as with a real mouse.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(shownRows(), 12);
        QCOMPARE(table->model()->index(0, 2).data().toString(), QStringLiteral("▾ Download"));
        // Rows 0 to 7 are the request, the erase and the first page with their answers, so row 8
        // is where the second page starts.
        QCOMPARE(table->model()->index(8, 3).data().toString(), QStringLiteral("page 2 of 2"));
        table->setCurrentIndex(head);
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_COMPARE(shownRows(), 2);

        // Under Korean the same row and the column headers read in Korean.
        struct EnglishAgain {
            // A failed QCOMPARE returns from the test at once; the destructor brings English back
            // even then, as the tests after this one look actions up by their English text.
            ~EnglishAgain() { velno::useLanguage(velno::Language::English); }
        } englishAgain;
        QVERIFY(velno::useLanguage(velno::Language::Korean));
        // Neither the traffic nor the model is rebuilt: the same cells are asked again and answer
        // in the new language.
        QCOMPARE(table->model()->index(0, 2).data().toString(), QStringLiteral("▸ 다운로드"));
        QCOMPARE(table->model()->index(0, 3).data().toString(),
                 QStringLiteral("요청, 확인됨, 2페이지, 지움, 2페이지 중 2페이지 보냄, 2페이지 씀, "
                                "완료"));
        QCOMPARE(table->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("명령"));
        QCOMPARE(table->model()->index(0, 1).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("모듈로 보냄"));
        // Back to English before saving, since the checks on the saved log look for English row
        // names.
        velno::useLanguage(velno::Language::English);

        // The saved log keeps the rows themselves.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        QVERIFY(dock()->saveLog(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        QCOMPARE(text.count(QStringLiteral("  -> Page  page ")), 2);
        // One line per row, 12 in all, though only two rows are shown: folding has no effect on
        // the saved log.
        QCOMPARE(text.count(QStringLiteral("\n")), 12);
    }

    void measuresTheRoundTrip() {
        // The result comes as a message from the event loop after the answer, so the spy is set up
        // before the measurement starts.
        QSignalSpy messages(portMenu(), &velno::PortMenu::message);
        QVERIFY(portMenu()->measureRoundTrip());
        QCOMPARE(toHex(module->next(3)), std::string("1B 49 44"));
        module->send({0x56, 0x53, 0x31});
        QTRY_COMPARE(messages.count(), 1);
        // Only the start of the text is compared, because the measured time differs from run to
        // run.
        QVERIFY2(messages.at(0).at(0).toString().startsWith(
                     QStringLiteral("Round trip (GetID and its answer): ")),
                 qPrintable(messages.at(0).at(0).toString()));
        QVERIFY(!p->line.busy());
    }
};

// Makes the QApplication the widgets need and runs the test slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TrafficMonitorTest)
#include "traffic_monitor_test.moc"
