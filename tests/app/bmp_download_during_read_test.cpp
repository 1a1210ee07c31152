// Download pressed on the BMP page while its folder is still being read or listed: the build
// takes the folder as it is then, and the read that ends late replaces nothing it showed.
#include "testing/ui_names.h"
#include "tests/app/bmp_page_case.h"

class BmpDownloadDuringReadTest : public QObject, public BmpPageCase {
    Q_OBJECT

private slots:
    void init() { setUpPanel(); }
    void cleanup() { tearDownPanel(); }

    void downloadPressedWhileTheFolderIsReadBuildsFromTheFolderAsItIsThen() {
        writeFile(*dir / "a.bmp", velno::fixture::makeBmp({8, 1, 1, 1}));
        writeFile(*dir / "b.bmp", velno::fixture::makeBmp({16, 8, 1, 2}));
        HeldRead read;
        read.held = qpath(dir->path());
        velno::FolderBrowser* browser = holdReadsOf(read);
        QVERIFY(p->page->setFolder(read.held));
        peer->answerDownload({});
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        QVERIFY2(p->statusText().startsWith("a.bmp Add..\r\nb.bmp Add..\r\n"),
                 qPrintable(p->statusText()));
        QVERIFY(fs::exists(*dir / "BmpImage.Rom"));
        QCOMPARE(listTexts("File1"), QStringList({"a.bmp", "b.bmp"}));
        // The read that was running when the button was pressed changes nothing when it ends.
        read.gate.release();
        QTRY_COMPARE(browser->scansRunning(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(listTexts("File1"), QStringList({"a.bmp", "b.bmp"}));
    }

    // Pressed before a long read has ended: the build lists the folder itself, the list takes
    // that listing a batch at a time and highlights the last file examined once it is in, and
    // neither the read ending late nor a preview replaces what the build showed.
    void downloadPressedWhileALongReadRunsListsTheFolderInTheBuild() {
        const QStringList names = writeImages(dir->path(), "img", 7);
        HeldRead read;
        read.held = qpath(dir->path());
        velno::FolderBrowser* browser = holdReadsOf(read);
        browser->setBatchSize(2);
        auto* files = p->find<QListWidget>("File1");
        int largestInsert = 0;
        QObject guard;
        connect(files->model(), &QAbstractItemModel::rowsInserted, &guard,
                [&](const QModelIndex&, int first, int last) {
                    largestInsert = std::max(largestInsert, last - first + 1);
                });
        QVERIFY(p->page->setFolder(read.held));
        peer->answerDownload({});
        QSignalSpy ended(p->page, &velno::BmpPage::downloadFinished);
        p->click(ui::downloadButton);
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.at(0).at(0).value<velno::download::Outcome>(),
                 velno::download::Outcome::Done);
        QTRY_VERIFY(p->page->folderShown());
        settle();

        QCOMPARE(largestInsert, 2);
        QCOMPARE(listTexts("File1"), names);
        QCOMPARE(files->currentRow(), -1); // the build moves no highlight
        QCOMPARE(thumbnails()->imageCount(), 7);
        // The total of the file written, not of a preview.
        QVERIFY2(!p->find<QLabel>("lblImageTotal")->text().contains("not yet built"),
                 qPrintable(p->find<QLabel>("lblImageTotal")->text()));
        read.gate.release();
        QTRY_COMPARE(browser->scansRunning(), 0);
        settle();
        QCOMPARE(listTexts("File1"), names);
        QCOMPARE(files->currentRow(), -1); // the build moves no highlight
        QVERIFY(!p->find<QLabel>("lblImageTotal")->text().contains("not yet built"));
    }

    // The list filled while the download's build runs gets no preview of its own, the build's
    // pictures follow; a build cancelled then leaves the folder's preview.
    void buildCancelledAfterTheReadEndedLeavesThePreview() {
        writeImages(dir->path(), "p", 2);
        HeldRead read;
        read.held = qpath(dir->path());
        velno::FolderBrowser* browser = holdReadsOf(read);
        auto buildGate = std::make_shared<QSemaphore>();
        auto buildWaits = std::make_shared<std::atomic_bool>(false);
        struct Release {
            std::shared_ptr<QSemaphore> gate;
            ~Release() { gate->release(10); } // never leave the build waiting after the test
        } releaseAtEnd{buildGate};
        p->page->setFileReader([buildGate, buildWaits](const fs::path& path) {
            if (path.filename() == "p01.bmp") {
                *buildWaits = true;
                buildGate->acquire();
            }
            return velno::readFileHead(path);
        });
        QVERIFY(p->page->setFolder(read.held));
        p->click(ui::downloadButton);
        QTRY_VERIFY(buildWaits->load());
        read.gate.release();
        QTRY_VERIFY(!browser->reading());
        settle();
        QCOMPARE(thumbnails()->imageCount(), 0);
        QVERIFY(!p->page->folderShown());

        p->click("cmdCancelDownload");
        QTRY_VERIFY(p->page->folderShown());
        QCOMPARE(thumbnails()->imageCount(), 2);
        QVERIFY(p->find<QLabel>("lblImageTotal")->text().endsWith("(not yet built)"));
        buildGate->release();
        QVERIFY(velno::backgroundPool().waitForDone(10000));
        settle();
        QVERIFY(!fs::exists(*dir / "BmpImage.Rom"));
        QCOMPARE(hex(peer->quietFor(50)), QString());
    }

    // Download pressed while the names still go in: the build takes every file of the folder,
    // the list is whole at once, and no file is highlighted for it.
    void downloadPressedWhileTheListFillsBuildsEveryFile() {
        const QStringList names = writeImages(dir->path(), "img", 8);
        browser()->setBatchSize(2);
        auto* files = p->find<QListWidget>("File1");
        bool pressed = false;
        QObject guard;
        connect(files->model(), &QAbstractItemModel::rowsInserted, &guard, [&] {
            if (pressed || files->count() < 2)
                return;
            pressed = true;
            QMetaObject::invokeMethod(
                &guard, [&] { QTest::mouseClick(p->find(ui::downloadButton), Qt::LeftButton); },
                Qt::QueuedConnection);
        });
        peer->answerDownload({});
        QSignalSpy ended(p->page, &velno::BmpPage::downloadFinished);
        QVERIFY(p->page->setFolder(qpath(dir->path())));
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.at(0).at(0).value<velno::download::Outcome>(),
                 velno::download::Outcome::Done);
        QString added;
        for (const QString& name : names)
            added += name + QStringLiteral(" Add..\r\n");
        QVERIFY2(p->statusText().startsWith(added), qPrintable(p->statusText()));
        QCOMPARE(listTexts("File1"), names);
        QCOMPARE(files->currentRow(), -1); // the build moves no highlight
        QTRY_VERIFY(p->page->folderShown());
        settle();
        QCOMPARE(listTexts("File1"), names);
    }
};

QTEST_MAIN(BmpDownloadDuringReadTest)
#include "bmp_download_during_read_test.moc"
