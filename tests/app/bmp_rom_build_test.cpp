// The image ROM build the BMP page starts: the files it takes, the totals it shows and what it
// refuses.
#include "testing/ui_names.h"
#include "tests/app/bmp_page_case.h"

class BmpRomBuildTest : public QObject, public BmpPageCase {
    Q_OBJECT

private slots:
    void init() { setUpPanel(); }
    void cleanup() { tearDownPanel(); }

    void recordImageDrawsRowsBottomUpWithZeroDark() {
        // 9 × 2 pixels, rows padded to 4 bytes, the bottom row stored first.
        const Bytes record = velno::fixture::hex("0C 00 00 00 09 00 02 00 "
                                                 "80 80 00 00 "  // bottom: x=0 and x=8 light
                                                 "7F 00 00 00"); // top: only x=0 dark
        const QImage image = velno::recordImage(record);
        QCOMPARE(image.size(), QSize(9, 2));
        const auto dark = [&](int x, int y) { return image.pixelIndex(x, y) == 0; };
        QVERIFY(dark(0, 0));
        for (int x = 1; x < 8; ++x)
            QVERIFY(!dark(x, 0));
        QVERIFY(dark(8, 0));
        QVERIFY(!dark(0, 1));
        QVERIFY(dark(1, 1));
        QVERIFY(!dark(8, 1));

        // A negative height keeps the stored order; a short pixel array loses whole rows.
        const Bytes topDown = velno::fixture::hex("0A 00 00 00 08 00 FE FF 00 00 00 00 FF 00");
        const QImage td = velno::recordImage(topDown);
        QCOMPARE(td.size(), QSize(8, 1));
        for (int x = 0; x < 8; ++x)
            QCOMPARE(td.pixelIndex(x, 0), 0);
        QVERIFY(velno::recordImage(velno::fixture::hex("04 00 00 00 08 00")).isNull());
    }

    void buildShowsFilesAndTotalAndRefusesWhatIsTooLarge() {
        // Two screen images: the download's build lists them and the total.
        writeFile(*dir / "a.bmp", bmptest::screenBmp(1));
        writeFile(*dir / "b.bmp", bmptest::screenBmp(2));
        QVERIFY(openFolder(dir->path()));
        // The operator's highlight stays where it was put, whichever file the build read last.
        p->find<QListWidget>("File1")->setCurrentRow(0);
        peer->answerDownload({});
        // What the build has shown and written by the time its download starts.
        QString statusAtStart;
        int usageAtStart = -1;
        int rowAtStart = -1;
        Bytes romAtStart;
        QObject guard;
        connect(&p->line, &velno::LineOwner::jobStarted, &guard, [&] {
            statusAtStart = p->statusText();
            usageAtStart = p->bar("gagUsage")->value();
            rowAtStart = p->find<QListWidget>("File1")->currentRow();
            romAtStart = velno::fixture::readFile(*dir / "BmpImage.Rom");
        });
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        QCOMPARE(statusAtStart, QString("a.bmp Add..\r\nb.bmp Add..\r\nTotal Size : 4B10h"));
        QCOMPARE(usageAtStart, 19216);
        QCOMPARE(rowAtStart, 0);
        QCOMPARE(p->find<QListWidget>("File1")->currentRow(), 0);
        QCOMPARE(romAtStart.size(), std::size_t{19220});
        QCOMPARE(hex(Bytes(romAtStart.begin() + 9608, romAtStart.begin() + 9616)),
                 QString("88 25 00 00 40 01 F0 00"));
        QVERIFY(p->messages.empty());
        const int statusMaximum = p->bar("gagStatus")->maximum();

        // Eleven: the file is written, the bar keeps its place, the download sends nothing.
        TempDir eleven;
        for (int i = 0; i < 11; ++i)
            writeFile(eleven / ("img" + std::to_string(10 + i) + ".bmp"),
                      bmptest::screenBmp(std::uint8_t(i)));
        QVERIFY(openFolder(eleven.path()));
        const std::size_t sentBefore = peer->received().size();
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        QVERIFY(p->statusText().endsWith("img20.bmp Add..\r\nTotal Size : 19CD8h"));
        QCOMPARE(p->bar("gagUsage")->value(), 19216);
        QCOMPARE(p->bar("gagStatus")->value(), 0);
        QCOMPARE(p->bar("gagStatus")->maximum(), statusMaximum);
        QCOMPARE(fs::file_size(eleven / "BmpImage.Rom"), std::uintmax_t{105692});
        QCOMPARE(p->messages.size(), std::size_t{1});
        QCOMPARE(p->messages[0].text,
                 std::string("다운로드할 수 있는 파일 사이즈를 초과하였습니다. 최대 102400 byte "
                             "까지 가능합니다. : "));
        QCOMPARE(p->messages[0].title, std::string("Error !"));
        peer->quietFor(80);
        QCOMPARE(peer->received().size(), sentBefore);
        QVERIFY(p->find<QPushButton>(ui::downloadButton)->isEnabled());
    }

    void accountNamesFilesPassedOverAndWhiteFirstAndShowsWholeInItsTip() {
        writeFile(*dir / "a.bmp", velno::fixture::makeBmp({16, 8, 1, 1}));
        writeFile(*dir / "notes.txt", Bytes{'x'});
        writeFile(*dir / "w.bmp", velno::fixture::makeBmp({16, 8, 1, 1, true}));
        QVERIFY(openFolder(dir->path()));
        peer->answerDownload({});
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        auto* status = p->find<QLabel>("lblStatus");
        QCOMPARE(status->text(), QString("a.bmp Add..\r\nw.bmp Add..\r\nTotal Size : 50h\r\n"
                                         "notes.txt passed over: not a BMP file\r\n"
                                         "w.bmp: white is 0: BMP Print will show it inverted\r\n"
                                         "Download Done !"));
        QCOMPARE(status->toolTip(), status->text());
        // Its longest line is wider than the box: wrapped, never cut.
        QVERIFY(status->wordWrap());
        QVERIFY(status->fontMetrics().horizontalAdvance("notes.txt passed over: not a BMP file") >
                status->width());
    }

    void buildOfAFolderWithoutImagesSendsNothing() {
        writeFile(*dir / "readme.txt", Bytes{'r'});
        QVERIFY(openFolder(dir->path()));
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        // The file left out is named with its reason after the total.
        QCOMPARE(p->statusText(),
                 QString("Total Size : 0h\r\nreadme.txt passed over: not a BMP file"));
        QCOMPARE(hex(velno::fixture::readFile(*dir / "BmpImage.Rom")), QString("FF FF FF FF"));
        QCOMPARE(p->messages.size(), std::size_t{1});
        QCOMPARE(p->messages[0].text, std::string("BMP파일이 없습니다."));
        QCOMPARE(hex(peer->quietFor(80)), QString());
    }

    void buildThatStopsAtAFileItCannotOpenDownloadsNothing() {
        writeFile(*dir / "a.bmp", bmptest::screenBmp(1));
        writeFile(*dir / "b.bmp", bmptest::screenBmp(2));
        QVERIFY(openFolder(dir->path()));
        // b.bmp turns into a folder's name after the list was filled: it cannot be read.
        fs::remove(*dir / "b.bmp");
        fs::create_directory(*dir / "b.bmp");
        peer->answerDownload({});
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        QCOMPARE(p->messages.size(), std::size_t{1});
        QCOMPARE(p->messages[0].text, "File Open Error :" + (dir->path() / "b.bmp").string());
        QCOMPARE(p->statusText(), QString("a.bmp Add..\r\n"));
        QCOMPARE(p->bar("gagUsage")->value(), 0);
        // The records before the stop, which have no end marker after them, are still shown.
        QTRY_VERIFY(!thumbnails()->filling());
        auto* images = p->find<QListWidget>("lstImages");
        QCOMPARE(images->count(), 1);
        QCOMPARE(images->item(0)->text(), QString("0"));
        QVERIFY(images->item(0)->toolTip().contains(QString::fromUtf8("a.bmp, 320 × 240")));
        QCOMPARE(listTexts("lstPassedOver").size(), 1);
        QVERIFY(listTexts("lstPassedOver")[0].endsWith("(the build stopped here)"));
        QVERIFY(!fs::exists(*dir / "BmpImage.Rom"));
        QCOMPARE(hex(peer->quietFor(80)), QString());
    }
};

QTEST_MAIN(BmpRomBuildTest)
#include "bmp_rom_build_test.moc"
