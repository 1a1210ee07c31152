// The flash download as the BMP page runs it, against a scripted module on a pseudo-terminal:
// the exchange byte for byte, the progress bar, every ending, and the window meanwhile.
#include "tests/app/bmp_download_case.h"

class BmpDownloadTest : public QObject, public BmpDownloadCase {
    Q_OBJECT

private slots:
    void init() { setUpPanel(this); }
    void cleanup() { tearDownPanel(); }

    void completeDownloadSendsEveryPage_data() {
        QTest::addColumn<int>("images");
        QTest::addColumn<QByteArray>("ack");
        QTest::newRow("one small image, one page") << 1 << QByteArray("K");
        QTest::newRow("two screen images, 76 pages") << 2 << QByteArray("K");
        QTest::newRow("acknowledgement K with more bytes") << 1 << QByteArray("KXY");
    }
    void completeDownloadSendsEveryPage() {
        QFETCH(int, images);
        QFETCH(QByteArray, ack);
        const Bytes small = velno::fixture::makeBmp({16, 16, 1, 9});
        if (images == 1)
            useFolder({{"s.bmp", small}});
        else
            useFolder({{"a.bmp", bmptest::screenBmp(1)}, {"b.bmp", bmptest::screenBmp(2)}});
        peer->answerDownload({Bytes(ack.begin(), ack.end())});
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        QVERIFY(p->messages.empty());

        const Bytes rom = velno::fixture::readFile(*dir / "BmpImage.Rom");
        if (images == 1) {
            // 64 pixel bytes: a record of 72, NextWordOffset 36, then the end marker.
            QCOMPARE(hex(rom), hex(cat({velno::fixture::hex("24 00 00 00 10 00 10 00"),
                                        velno::fixture::slice(small, 62, 126),
                                        velno::fixture::hex("FF FF FF FF")})));
            QCOMPARE(hex(peer->received()), hex(exchange(rom, "01 00", 1)));
            QCOMPARE(p->bar("gagStatus")->maximum(), 18);
        } else {
            QCOMPARE(rom.size(), std::size_t{19220});
            QCOMPARE(hex(velno::fixture::slice(rom, 0, 8)), QString("C4 12 00 00 40 01 F0 00"));
            QCOMPARE(hex(velno::fixture::slice(rom, 19216, 19220)), QString("FF FF FF FF"));
            QCOMPARE(peer->received().size(), std::size_t{17 + 76 * 261});
            QCOMPARE(hex(velno::fixture::slice(peer->received(), 10, 17)),
                     QString("4C 00 45 72 61 73 45"));
            QCOMPARE(hex(peer->received()), hex(exchange(rom, "4C 00", 76)));
            // The bar's maximum is 19216 / 4; the pages take it one short, the end fills it.
            QCOMPARE(p->bar("gagStatus")->maximum(), 4804);
            QVERIFY(std::find(barValues.begin(), barValues.end(), 4803) != barValues.end());
        }
        // A ready byte after "ErasE", after every page, and the last one after the last page.
        QCOMPARE(peer->timesAnswered({FakeModule::kReady}), images == 1 ? 2 : 77);
        QVERIFY(p->statusText().endsWith("Total Size : " + QString(images == 1 ? "48" : "4B10") +
                                         "h\r\nDownload Done !"));
        QCOMPARE(barValues.back(), p->bar("gagStatus")->maximum());
        const QString done(images == 1 ? "Done: page 1 of 1 written"
                                       : "Done: page 76 of 76 written");
        QCOMPARE(p->find<QLabel>("lblProgress")->text(), done);
        QCOMPARE(p->window.statusBar()->currentMessage(), "Download BMP file: " + done);
        checkWindowIsBack(true);
        QCOMPARE(hex(peer->quietFor(100)), QString());
    }

    void downloadThatFailsShowsItsMessageAndStops_data() {
        QTest::addColumn<FakeModule::Download>("script");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("pagesSent"); // -1: the request alone

        FakeModule::Download none;
        none.ack = {};
        QTest::newRow("no answer to the request")
            << none << QString::fromUtf8(download_messages::kNoAnswer) << "Error !" << -1;
        FakeModule::Download wrong;
        wrong.ack = {0x4E};
        QTest::newRow("wrong acknowledgement")
            << wrong << QString::fromUtf8(download_messages::kOldModule) << "Error !" << -1;
        const QString communication = QString::fromUtf8(download_messages::kCommunication);
        FakeModule::Download silent;
        silent.silentBefore = 3;
        QTest::newRow("silence before a middle page") << silent << communication << "ERROR !" << 3;
        FakeModule::Download silentErase;
        silentErase.silentBefore = 0;
        QTest::newRow("no ready byte after the erase")
            << silentErase << communication << "ERROR !" << 0;
        FakeModule::Download vanish;
        vanish.vanishInPage = 2;
        QTest::newRow("far end vanishes mid-page") << vanish << communication << "ERROR !" << 2;
    }
    void downloadThatFailsShowsItsMessageAndStops() {
        QFETCH(FakeModule::Download, script);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, pagesSent);
        useFolder({{"a.bmp", bmptest::screenBmp(1)}, {"b.bmp", bmptest::screenBmp(2)}});
        peer->answerDownload(script);
        p->click(ui::downloadButton);
        // The reply waits are bounded: 2 s for the request and for a page, 10 s after the erase.
        QVERIFY(p->waitForDownloadEnd(15000));

        QCOMPARE(p->messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(p->messages[0].text), text);
        QCOMPARE(QString::fromStdString(p->messages[0].title), title);
        QVERIFY(!p->statusText().contains("Download Done !"));
        checkWindowIsBack();

        if (script.vanishInPage >= 0) {
            // The port is closed and the panel does not hang; it reported the loss once.
            QVERIFY(peer->vanished());
            QVERIFY(!p->link.isOpen());
            // A closed port reports nothing more; what the loss left queued is handled now.
            QCoreApplication::processEvents();
            QCOMPARE(p->messages.size(), std::size_t{1});
            return;
        }
        const Bytes rom = velno::fixture::readFile(*dir / "BmpImage.Rom");
        const Bytes expected =
            pagesSent < 0 ? velno::fixture::hex(kRequest) : exchange(rom, "4C 00", pagesSent);
        QCOMPARE(hex(peer->received()), hex(expected));
        // Nothing more goes out, also when a late answer comes in.
        peer->send({FakeModule::kReady});
        QCOMPARE(hex(peer->quietFor(150)), QString());
        QVERIFY(p->link.isOpen());
    }

    // The pages are timed by a clock that moves `step` at every reading: the time left shows
    // only once they have gone for a second.
    void cancelStopsBetweenPagesWhileTheWindowStaysLive_data() {
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<QString>("progress");
        QTest::newRow("three pages in 0.8 s: not measured yet") << 400 << "page 3 of 76, 3%";
        // Pages 1 to 3 in two seconds: one a second, 73 to go.
        QTest::newRow("three pages in 2 s") << 1000 << "page 3 of 76, 3%, about 74 s left";
    }
    void cancelStopsBetweenPagesWhileTheWindowStaysLive() {
        QFETCH(int, stepMs);
        QFETCH(QString, progress);
        auto now = std::make_shared<velno::DownloadPace::Clock::time_point>();
        p->page->setPaceClock([now, stepMs] { return *now += std::chrono::milliseconds(stepMs); });
        useFolder({{"a.bmp", bmptest::screenBmp(1)}, {"b.bmp", bmptest::screenBmp(2)}});
        FakeModule::Download hold;
        hold.holdBefore = 3;
        peer->answerDownload(hold);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        p->click(ui::downloadButton);
        QVERIFY(QTest::qWaitFor([&] { return peer->holding(); }, 5000));
        const int ticksAtHolding = ticks;
        QTRY_VERIFY(ticks >= ticksAtHolding + 5);

        // Mid-download: the window handles events, only Cancel and Exit can be used.
        QVERIFY(p->page->downloadRunning());
        QVERIFY(ticks >= 5);
        for (const char* name : kSenders)
            QVERIFY2(!p->find(name)->isEnabled(), name);
        QVERIFY(p->find("cmdCancelDownload")->isEnabled());
        QVERIFY(p->find(ui::exitButton)->isEnabled());
        QVERIFY(p->bar("gagStatus")->value() > 0);
        // Beside the bar, how far it is; the focus waits on Cancel, not in a field.
        QCOMPARE(p->find<QLabel>("lblProgress")->text(), progress);
        QCOMPARE(p->window.focusWidget(), p->find("cmdCancelDownload"));

        p->click("cmdCancelDownload");
        // The end is told from the event loop, after the click has returned.
        QTRY_VERIFY(!p->page->downloadRunning());
        QVERIFY(p->messages.empty());
        QVERIFY(p->statusText().endsWith(
            QString::fromUtf8("Total Size : 4B10h\r\n다운로드를 취소하였습니다. 전체 76 페이지 중 "
                              "3 페이지를 보냈습니다. 모듈의 플래시 메모리에 있는 이미지는 "
                              "완전하지 않습니다.")));
        QCOMPARE(p->find<QLabel>("lblProgress")->text(), QString("Cancelled after page 3 of 76"));
        QCOMPARE(p->window.statusBar()->currentMessage(),
                 QString("Download BMP file: Cancelled after page 3 of 76"));
        checkWindowIsBack();

        // The module's late ready byte releases nothing.
        peer->release();
        QCOMPARE(hex(peer->quietFor(150)), QString());
        const Bytes rom = velno::fixture::readFile(*dir / "BmpImage.Rom");
        QCOMPARE(hex(peer->received()), hex(exchange(rom, "4C 00", 3)));

        // The next click repeats the whole exchange from the request.
        peer->startOver(); // the line is counted anew
        peer->answerDownload({});
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        QCOMPARE(hex(peer->received()), hex(exchange(rom, "4C 00", 76)));
        QVERIFY(p->statusText().endsWith("Download Done !"));
    }

    void moduleThatAnswersAtOnceFromItsOwnThread() {
        // A module that is as quick as the line allows: its ready byte may arrive while the
        // panel is still busy right after writing "ErasE"; it must not be thrown away. The race
        // is narrow, so several downloads run back to back.
        constexpr int kRounds = 40;
        useFolder({{"a.bmp", velno::fixture::makeBmp({16, 16, 1, 1})}});
        // The fake's own thread reads the line instead: each round is the request, the page
        // count and "ErasE", and one page with its "WritE".
        peer.reset();
        FakeModule module(FakeModule::Reader::OwnThread);
        QVERIFY(module.ok());
        QVERIFY(p->line.reopen(module.port()));
        constexpr std::size_t kRound = FakeModule::kEraseEnd + FakeModule::kPageWithWrite;
        for (std::size_t round = 0; round < std::size_t(kRounds); ++round) {
            module.after(round * kRound + 10, {'K'})
                .after(round * kRound + 17, {FakeModule::kReady})
                .after(round * kRound + kRound, {FakeModule::kReady});
        }
        const auto roundsDone = [&] { return module.timesAnswered({FakeModule::kReady}) / 2; };
        for (int round = 0; round < kRounds && p->messages.empty(); ++round) {
            QTRY_COMPARE_WITH_TIMEOUT(roundsDone(), round, 5000);
            p->click(ui::downloadButton);
            QVERIFY(p->waitForDownloadEnd(15000));
        }
        QVERIFY(p->messages.empty());
        QTRY_COMPARE_WITH_TIMEOUT(roundsDone(), kRounds, 5000);
        QVERIFY(p->statusText().endsWith("Download Done !"));
    }

    // The build runs away from the GUI thread: the window answers, the controls are locked as
    // during the download and nothing goes out until the build has ended; then its download
    // starts from what it wrote.

    void closedPortEndsWithTheCommunicationMessage() {
        useFolder({{"a.bmp", velno::fixture::makeBmp({16, 16, 1, 1})}});
        p->link.close();
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd(1000));
        QCOMPARE(p->messages.size(), std::size_t{1});
        QCOMPARE(p->messages[0].title, std::string("ERROR !"));
        checkWindowIsBack();
    }
};

QTEST_MAIN(BmpDownloadTest)
#include "bmp_download_test.moc"
