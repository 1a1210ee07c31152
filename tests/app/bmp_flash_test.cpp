// What the BMP page knows of the module's flash: nothing at the start, what a download put there
// after one, and how far a stopped one went; its pictures are marked against it, and "BMP Print"
// of a number the flash does not hold asks before it sends.
#include "tests/app/bmp_download_case.h"

#include <QListWidget>

using velno::FlashHolds;

namespace {

// BMP Print at 50,50 of `number`, layer 2, as the page's fields start.
Bytes bmpPrintOf(int number) {
    return cat({velno::fixture::hex("1B 42 50 32 00 32 00"), Bytes{std::uint8_t(number), 0x02}});
}

} // namespace

class BmpFlashTest : public QObject, public BmpDownloadCase {
    Q_OBJECT

    QString flashLine() { return p->find<QLabel>("lblFlash")->text(); }
    std::vector<std::optional<FlashHolds>> marks() {
        std::vector<std::optional<FlashHolds>> out;
        for (int n = 0; n < p->page->thumbnails()->imageCount(); ++n)
            out.push_back(p->page->thumbnails()->flashMarkOf(n));
        return out;
    }
    void printNumber(int number) {
        p->setText(ui::bmpPrintNumber, QString::number(number));
        p->click(ui::bmpPrintButton);
    }
    // Lists the folder again and waits for its pictures.
    void showFolderAgain() {
        QVERIFY(p->page->setFolder(qpath(dir->path())));
        QVERIFY(QTest::qWaitFor([&] { return p->page->folderShown(); }, 10000));
    }
    void downloadTwoImages() {
        useTwoImages(dir->path());
        peer->answerDownload({});
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        QVERIFY(QTest::qWaitFor([&] { return p->page->folderShown(); }, 10000));
        QCOMPARE(peer->received().size(), std::size_t(17 + 261)); // one page
        peer->drain(std::chrono::milliseconds(20));
    }

private slots:
    void init() { setUpPanel(this); }
    void cleanup() {
        if (QMessageBox* box = shownBox())
            box->close();
        tearDownPanel();
    }

    void aFreshStartKnowsNothingAndPrintsAsBefore() {
        useTwoImages(dir->path());
        QCOMPARE(flashLine(), QString("Flash: unknown"));
        QCOMPARE(marks(), (std::vector<std::optional<FlashHolds>>{FlashHolds::Unknown,
                                                                  FlashHolds::Unknown}));
        printNumber(7); // whatever the flash holds: sent at once
        QCOMPARE(hex(peer->next(9)), hex(bmpPrintOf(7)));
        QVERIFY(!shownBox());
    }

    void aFileAddedAfterTheDownloadIsNotInTheFlashAndPrintingItAsks() {
        downloadTwoImages();
        const QString folder = QDir(qpath(dir->path())).dirName();
        QVERIFY2(flashLine().startsWith("Flash: 2 images from " + folder + "/, "),
                 qPrintable(flashLine()));
        QCOMPARE(marks(), (std::vector<std::optional<FlashHolds>>{FlashHolds::ThisImage,
                                                                  FlashHolds::ThisImage}));
        printNumber(1); // in the flash: sent at once
        QCOMPARE(hex(peer->next(9)), hex(bmpPrintOf(1)));

        writeFile(*dir / "c.bmp", velno::fixture::makeBmp({16, 2, 1, 0x33}));
        showFolderAgain();
        QCOMPARE(marks(), (std::vector<std::optional<FlashHolds>>{
                              FlashHolds::ThisImage, FlashHolds::ThisImage, FlashHolds::Other}));
        // Double-clicking the new picture asks first; No sends nothing.
        QListWidget* list = p->find<QListWidget>("lstImages");
        QListWidgetItem* added = list->item(2);
        QCOMPARE(added->text(), QString("2"));
        QVERIFY(added->font().strikeOut());
        emit list->itemDoubleClicked(added);
        QMessageBox* box = shownBox();
        QVERIFY(box);
        QCOMPARE(box->text(), QString("The module's flash holds 2 images (0 to 1): there is no "
                                      "image 2.\nSend BMP Print anyway?"));
        box->button(QMessageBox::No)->click();
        QCOMPARE(hex(peer->quietFor(100)), QString());
        // Yes sends it as asked.
        printNumber(2);
        box = shownBox();
        QVERIFY(box);
        box->button(QMessageBox::Yes)->click();
        QCOMPARE(hex(peer->next(9)), hex(bmpPrintOf(2)));
    }

    void aPictureChangedUnderItsNumberAsksToo() {
        downloadTwoImages();
        // a.bmp drawn anew: number 0 is no longer what the flash holds under 0.
        writeFile(*dir / "a.bmp", velno::fixture::makeBmp({8, 1, 1, 0x11}));
        showFolderAgain();
        QCOMPARE(marks(), (std::vector<std::optional<FlashHolds>>{FlashHolds::Other,
                                                                  FlashHolds::ThisImage}));
        printNumber(0);
        QMessageBox* box = shownBox();
        QVERIFY(box);
        QCOMPARE(box->text(), QString("Image 0 in the module's flash is not the picture shown "
                                      "here: the folder changed since the download.\nSend BMP "
                                      "Print anyway?"));
        box->button(QMessageBox::No)->click();
        QCOMPARE(hex(peer->quietFor(100)), QString());
    }

    void aCancelledDownloadLeavesTheFlashIncompleteAndPrintingAsks() {
        useFolder({{"a.bmp", bmptest::screenBmp(1)}, {"b.bmp", bmptest::screenBmp(2)}});
        FakeModule::Download hold;
        hold.holdBefore = 3;
        peer->answerDownload(hold);
        p->click(ui::downloadButton);
        QVERIFY(QTest::qWaitFor([&] { return peer->holding(); }, 5000));
        p->click("cmdCancelDownload");
        QTRY_VERIFY(!p->page->downloadRunning());
        QCOMPARE(flashLine(), QString("Flash incomplete: stopped at page 3 of 76"));
        QVERIFY(QTest::qWaitFor([&] { return p->page->folderShown(); }, 10000));
        QCOMPARE(marks(), (std::vector<std::optional<FlashHolds>>{FlashHolds::Unknown,
                                                                  FlashHolds::Unknown}));
        peer->release();
        peer->drain(std::chrono::milliseconds(50));
        printNumber(0);
        QMessageBox* box = shownBox();
        QVERIFY(box);
        QCOMPARE(box->text(), QString("The module's flash is incomplete: the last download "
                                      "stopped at page 3 of 76.\nSend BMP Print anyway?"));
        box->button(QMessageBox::No)->click();
        QCOMPARE(hex(peer->quietFor(100)), QString());
    }

    // A download the module refused before the erase leaves the flash as the last one left it.
    void aRefusedDownloadLeavesWhatTheFlashHeld() {
        downloadTwoImages();
        const QString before = flashLine();
        writeFile(*dir / "c.bmp", velno::fixture::makeBmp({16, 2, 1, 0x33}));
        showFolderAgain();
        FakeModule::Download refuse;
        refuse.ack = Bytes{0x58}; // not 'K'
        peer->answerDownload(refuse);
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        QCOMPARE(flashLine(), before);
        QVERIFY(QTest::qWaitFor([&] { return p->page->folderShown(); }, 10000));
        QCOMPARE(marks(), (std::vector<std::optional<FlashHolds>>{
                              FlashHolds::ThisImage, FlashHolds::ThisImage, FlashHolds::Other}));
    }
};

QTEST_MAIN(BmpFlashTest)
#include "bmp_flash_test.moc"
