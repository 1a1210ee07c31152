// The window while the BMP page downloads: the build before it, the controls, a port switch
// and leaving the program, against a scripted module on a pseudo-terminal.
#include "tests/app/bmp_download_case.h"

class BmpDownloadWindowTest : public QObject, public BmpDownloadCase {
    Q_OBJECT

private slots:
    void init() { setUpPanel(this); }
    void cleanup() { tearDownPanel(); }

    void downloadStartsOnceItsBuildHasEndedWhileTheWindowAnswers() {
        useTwoImages(dir->path());
        const std::shared_ptr<HeldBuild> hold = holdBuildAt("b.bmp");
        peer->answerDownload({});
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        p->click(ui::downloadButton);
        QVERIFY(QTest::qWaitFor([&] { return hold->waiting.load(); }, 5000));
        const int ticksAtHold = ticks;
        QVERIFY(QTest::qWaitFor([&] { return ticks >= ticksAtHold + 3; }, 5000));

        QVERIFY(p->page->building());
        QVERIFY(p->page->downloadRunning());
        for (const char* name : {ui::directPrintButton, ui::downloadButton, ui::bmpPrintButton,
                                 "cmdImportPictures", "Drive1", "Dir1", "File1"})
            QVERIFY2(!p->find(name)->isEnabled(), name);
        QVERIFY(p->find("cmdCancelDownload")->isEnabled());
        QCOMPARE(p->window.focusWidget(), p->find("cmdCancelDownload"));
        // How far it is, beside the bar: a.bmp read, b.bmp held.
        QTRY_COMPARE(p->find<QLabel>("lblProgress")->text(), QString("Building: file 1 of 2"));
        QVERIFY(!fs::exists(*dir / "BmpImage.Rom"));
        QCOMPARE(hex(peer->received()), QString());

        hold->gate.release();
        QVERIFY(p->waitForDownloadEnd());
        QVERIFY(p->messages.empty());
        const Bytes rom = velno::fixture::readFile(*dir / "BmpImage.Rom");
        QCOMPARE(hex(rom), hex(twoImageRom()));
        QCOMPARE(hex(peer->received()), hex(exchange(rom, "01 00", 1)));
        QCOMPARE(p->statusText(),
                 QString("a.bmp Add..\r\nb.bmp Add..\r\nTotal Size : 18h\r\nDownload Done !"));
        QCOMPARE(p->find<QLabel>("lblProgress")->text(), QString("Done: page 1 of 1 written"));
        checkWindowIsBack(true);
        QVERIFY(p->find("File1")->isEnabled());
    }

    // Cancel, or another folder chosen, while the build runs: the build is dropped at once and
    // writes nothing; when it ends late, while a newer build runs, nothing goes out for it.
    void buildCancelledOrLeftSendsNothingEvenWhenItEndsLate_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("progress");
        QTest::newRow("Cancel") << true << "Cancelled: nothing sent";
        QTest::newRow("another folder") << false << "Nothing sent: another folder was chosen";
    }
    void buildCancelledOrLeftSendsNothingEvenWhenItEndsLate() {
        QFETCH(bool, cancel);
        QFETCH(QString, progress);
        useTwoImages(dir->path());
        const QString statusBefore = p->statusText();
        // The first build waits in b.bmp, the second in a.bmp (the first read it already).
        const std::shared_ptr<HeldBuild> first = holdBuildAt("b.bmp");
        const std::shared_ptr<HeldBuild> second = holdBuildAt("a.bmp", 1);
        peer->answerDownload({});
        p->click(ui::downloadButton);
        QVERIFY(QTest::qWaitFor([&] { return first->waiting.load(); }, 5000));

        TempDir other;
        if (cancel)
            p->click("cmdCancelDownload");
        else
            useTwoImages(other.path());
        QVERIFY(!p->page->building());
        QVERIFY(!p->page->downloadRunning());
        QCOMPARE(p->find<QLabel>("lblProgress")->text(), progress);
        QCOMPARE(p->statusText(), statusBefore);
        checkWindowIsBack();
        QVERIFY(p->find("File1")->isEnabled());

        // A newer Download of the folder shown now; the dropped build ends while it runs.
        const fs::path shown = cancel ? dir->path() : other.path();
        p->click(ui::downloadButton);
        QVERIFY(QTest::qWaitFor([&] { return second->waiting.load(); }, 5000));
        first->gate.release();
        QVERIFY(QTest::qWaitFor(
            [&] { return first->released && velno::backgroundPool().activeThreadCount() == 1; },
            5000));
        QCOMPARE(hex(peer->quietFor(100)), QString());
        QVERIFY(p->page->building());
        QVERIFY(!fs::exists(dir->path() / "BmpImage.Rom"));
        QVERIFY(!fs::exists(other.path() / "BmpImage.Rom"));
        QCOMPARE(p->statusText(), statusBefore);
        QVERIFY(p->messages.empty());

        // The newer build alone is written and sent.
        second->gate.release();
        QVERIFY(p->waitForDownloadEnd());
        QVERIFY(p->messages.empty());
        const Bytes sent = exchange(twoImageRom(), "01 00", 1);
        QCOMPARE(hex(peer->received()), hex(sent));
        QCOMPARE(hex(velno::fixture::readFile(shown / "BmpImage.Rom")), hex(twoImageRom()));
        QVERIFY(p->statusText().endsWith("Total Size : 18h\r\nDownload Done !"));
        QCOMPARE(hex(peer->quietFor(100)), QString());
        checkWindowIsBack(true);
    }

    // A download that ends at its start (nothing in the folder; a ROM over the module's limit),
    // pressed twice: the box tells why, and every control of the page is exactly as it was.
    void aDownloadEndedAtItsStartLeavesEveryControlAsItWas_data() {
        QTest::addColumn<int>("images");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty folder") << 0 << QString::fromUtf8(velno::kNoImagesText);
        QTest::newRow("ROM over the limit") << 11 << QString::fromUtf8(velno::kTooLargeText);
    }
    void aDownloadEndedAtItsStartLeavesEveryControlAsItWas() {
        QFETCH(int, images);
        QFETCH(QString, text);
        for (int i = 0; i < images; ++i)
            writeFile(*dir / ("p" + std::to_string(10 + i) + ".bmp"), bmptest::screenBmp(i));
        QVERIFY(p->page->setFolder(qpath(dir->path())));
        QVERIFY(QTest::qWaitFor([&] { return p->page->folderShown(); }, 10000));
        const QStringList before = enabledStates();
        for (int press = 1; press <= 2; ++press) {
            p->click(ui::downloadButton);
            QTRY_COMPARE(p->messages.size(), std::size_t(press));
            QCOMPARE(QString::fromStdString(p->messages.back().text), text);
            QTRY_VERIFY(!p->page->downloadRunning() && !p->line.busy());
            QTRY_COMPARE(enabledStates(), before);
        }
        QCOMPARE(hex(peer->quietFor(50)), QString());
    }

    // Choosing a port in the Port menu, or Exit, while a download runs, driven as a screen
    // reader drives them: the action returns at once, without a box inside it; the download's
    // box follows, and the page is usable afterwards.
    void portSwitchAndExitDuringADownloadReturnAtOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("another port") << QStringLiteral("another port");
        QTest::newRow("the same port again") << QStringLiteral("the same port");
        QTest::newRow("Exit") << QStringLiteral("Exit");
    }
    void portSwitchAndExitDuringADownloadReturnAtOnce() {
        QFETCH(QString, action);
        p->page->setPresenter({}); // the real box
        FakeModule other;
        QVERIFY(other.ok());
        p->panel.portMenu->setVirtualModulePort(other.port());
        useTwoImages(dir->path());
        FakeModule::Download download;
        download.holdBefore = 0; // the module keeps the download waiting after "ErasE"
        peer->answerDownload(download);
        p->click(ui::downloadButton);
        QVERIFY(peer->waitFor(FakeModule::kEraseEnd));
        QTRY_VERIFY(peer->holding());
        QVERIFY(p->page->downloadRunning());

        // A box run inside the action would keep it from returning: it is closed and told.
        bool inAction = false;
        bool boxInsideAction = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && inAction) {
                boxInsideAction = true;
                modal->close();
            }
        });
        closer.start(10);
        inAction = true;
        if (action == QLatin1String("Exit")) {
            QAccessibleInterface* exit =
                QAccessible::queryAccessibleInterface(p->find(ui::exitButton));
            QVERIFY(exit && exit->actionInterface());
            exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            const QString entry = action == QLatin1String("another port")
                                      ? QStringLiteral("Virtual module (")
                                      : p->link.portName();
            QVERIFY(pressMenuEntry(p->panel.portMenu, entry));
        }
        if (action == QLatin1String("Exit")) {
            // The button's press clicks it a moment later; no box meanwhile or afterwards. The
            // window is gone, the download ended without another byte.
            QTRY_VERIFY(!p->window.isVisible());
            inAction = false;
            QVERIFY(!boxInsideAction);
            QTRY_VERIFY(!p->page->downloadRunning());
            QVERIFY(!p->link.isOpen());
            QCOMPARE(hex(peer->quietFor(50)), QString());
            QVERIFY(!shownBox());
            return;
        }
        inAction = false;
        QVERIFY(!boxInsideAction);
        QVERIFY(!shownBox()); // not yet: the end is told from the event loop
        QTRY_VERIFY(shownBox());
        QMessageBox* box = shownBox();
        QCOMPARE(box->text(), QString::fromUtf8(velno::kCommunicationErrorText));
        QVERIFY(!p->page->downloadRunning());
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!shownBox());
        checkWindowIsBack();
        // The page sends on the port now open. Back on the same port, the flash the download
        // left part way asks first; another port's flash is not known to be so.
        const bool samePort = action != QLatin1String("another port");
        FakeModule& now = samePort ? *peer : other;
        now.startOver();
        p->click(ui::bmpPrintButton);
        if (samePort) {
            QMessageBox* question = shownBox();
            QVERIFY(question);
            QVERIFY2(question->text().startsWith("The module's flash is incomplete"),
                     qPrintable(question->text()));
            question->button(QMessageBox::Yes)->click();
        } else {
            QVERIFY(!shownBox());
        }
        QCOMPARE(hex(now.next(9)), QStringLiteral("1B 42 50 32 00 32 00 00 02"));
    }
};

QTEST_MAIN(BmpDownloadWindowTest)
#include "bmp_download_window_test.moc"
