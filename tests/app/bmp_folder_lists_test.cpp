// The BMP page's folder lists: the folder read in the background and listed, sorted, without
// hidden entries and with names escaped, a batch at a time, and only the folder chosen last
// shown when reads overlap.
#include "tests/app/bmp_page_case.h"

class BmpFolderListsTest : public QObject, public BmpPageCase {
    Q_OBJECT

private slots:
    void init() { setUpPanel(); }
    void cleanup() { tearDownPanel(); }

    void listsShowTheFolderSortedWithoutHiddenEntries() {
        writeFile(*dir / "b.bmp", bmptest::screenBmp(2));
        writeFile(*dir / "A.BMP", bmptest::screenBmp(1));
        writeFile(*dir / "notes.txt", Bytes{'h', 'i'});
        writeFile(*dir / ".hidden.bmp", bmptest::screenBmp(4));
        fs::create_directory(*dir / "zeta");
        fs::create_directory(*dir / "Alpha");
        fs::create_directory(*dir / ".secret");
        QVERIFY(openFolder(dir->path()));

        QCOMPARE(listTexts("File1"), QStringList({"A.BMP", "b.bmp", "notes.txt"}));
        const QStringList dirs = listTexts("Dir1");
        QCOMPARE(dirs.mid(dirs.size() - 3),
                 QStringList(
                     {QString::fromStdString(dir->path().filename().string()), "Alpha", "zeta"}));
        // Drive1 shows the volume that holds the folder.
        auto* drive = p->find<QComboBox>("Drive1");
        QCOMPARE(drive->currentData().toString(), QStorageInfo(qpath(dir->path())).rootPath());

        // Opening a folder of Dir1 fills the file list anew.
        writeFile(*dir / "zeta" / "z.bmp", bmptest::screenBmp(6));
        auto* dirList = p->find<QListWidget>("Dir1");
        QListWidgetItem* zeta = dirList->item(dirList->count() - 1);
        emit dirList->itemActivated(zeta);
        QCOMPARE(p->page->folder(), qpath(dir->path() / "zeta"));
        QTRY_VERIFY(p->page->folderShown());
        QCOMPARE(listTexts("File1"), QStringList({"z.bmp"}));

        // One click on a folder shows its files, here the way back up.
        auto* viewport = dirList->viewport();
        QListWidgetItem* up = dirList->findItems(
            QString::fromStdString(dir->path().filename().string()), Qt::MatchExactly)[0];
        QTest::mouseClick(viewport, Qt::LeftButton, {}, dirList->visualItemRect(up).center());
        QTRY_COMPARE(p->page->folder(), qpath(dir->path()));
        QTRY_VERIFY(p->page->folderShown());
        QCOMPARE(listTexts("File1"), QStringList({"A.BMP", "b.bmp", "notes.txt"}));
    }

    void listShowsReadingUntilItsFolderIsReadAndOnlyTheLastFolderChosen() {
        fs::create_directories(*dir / "first" / "inFirst");
        fs::create_directories(*dir / "second" / "inSecond");
        writeFile(*dir / "first" / "old.bmp", velno::fixture::makeBmp({8, 1, 1, 1}));
        writeFile(*dir / "second" / "new.bmp", velno::fixture::makeBmp({16, 8, 1, 2}));
        writeFile(*dir / "second" / "notes.txt", Bytes{'x'});
        HeldRead read;
        read.held = qpath(dir->path() / "first");
        velno::FolderBrowser* browser = holdReadsOf(read);

        QVERIFY(p->page->setFolder(read.held));
        QCOMPARE(listTexts("File1"), QStringList({QString::fromUtf8("reading…")}));
        QVERIFY(!p->page->folderShown());
        // The window answers meanwhile: the path down to the folder is there, its own folders
        // follow with its files.
        QCOMPARE(listTexts("Dir1").constLast(), QString("first"));

        // Chosen again before the first read has ended: the second folder's lists, and nothing
        // of the first once its read ends late.
        QVERIFY(p->page->setFolder(qpath(dir->path() / "second")));
        QTRY_VERIFY(p->page->folderShown());
        read.gate.release();
        QTRY_COMPARE(browser->scansRunning(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(listTexts("File1"), QStringList({"new.bmp", "notes.txt"}));
        QCOMPARE(listTexts("Dir1").mid(listTexts("Dir1").size() - 2),
                 QStringList({"second", "inSecond"}));
        QCOMPARE(p->page->folder(), qpath(dir->path() / "second"));
        auto* images = p->find<QListWidget>("lstImages");
        QCOMPARE(images->count(), 1);
        QVERIFY(images->item(0)->toolTip().contains("new.bmp"));
    }

    // Each batch of names goes in before "reading…", which stays the last row until the list is
    // whole; a row chosen meanwhile stays chosen.
    void fileListFillsInBatchesWithReadingLast() {
        const QStringList names = writeImages(dir->path(), "f", 10);
        browser()->setBatchSize(3);
        auto* files = p->find<QListWidget>("File1");
        struct Seen {
            int rows;
            QString last;
            bool lastSelectable;
            bool reading;
            bool shown;
        };
        std::vector<Seen> batches;
        QObject guard;
        connect(files->model(), &QAbstractItemModel::rowsInserted, &guard, [&] {
            if (files->count() < 2)
                return; // "reading…" alone
            QListWidgetItem* last = files->item(files->count() - 1);
            batches.push_back({files->count(), last->text(),
                               (last->flags() & Qt::ItemIsSelectable) != 0, browser()->reading(),
                               p->page->folderShown()});
            if (batches.size() == 1)
                files->setCurrentRow(1);
        });
        QVERIFY(openFolder(dir->path()));

        QCOMPARE(batches.size(), std::size_t{4}); // 3, 3, 3 and 1 names
        for (const Seen& seen : batches) {
            QCOMPARE(seen.last, QString::fromUtf8("reading…"));
            QVERIFY(!seen.lastSelectable);
            QVERIFY(seen.reading);
            QVERIFY(!seen.shown);
        }
        QCOMPARE(batches.back().rows, 11);
        QCOMPARE(listTexts("File1"), names);
        QCOMPARE(files->currentRow(), 1);
        QCOMPARE(files->currentItem()->text(), QString("f01.bmp"));
    }

    void folderChosenWhileTheListFillsShowsOnlyTheNewerFolder() {
        writeImages(dir->path() / "first", "a", 12);
        const QStringList second = writeImages(dir->path() / "second", "b", 2);
        browser()->setBatchSize(2);
        auto* files = p->find<QListWidget>("File1");
        int firstRows = 0;
        const auto changed = chooseFolderWhen(files, dir->path() / "second", [&] {
            if (files->count() < 2 || !files->item(0)->text().startsWith('a'))
                return false;
            firstRows = std::max(firstRows, files->count());
            return true;
        });
        QVERIFY(p->page->setFolder(qpath(dir->path() / "first")));
        QTRY_VERIFY(*changed && p->page->folderShown());
        settle();

        QVERIFY2(firstRows < 13, "the first folder was listed whole before the change");
        QCOMPARE(p->page->folder(), qpath(dir->path() / "second"));
        QCOMPARE(listTexts("File1"), second);
        auto* images = p->find<QListWidget>("lstImages");
        QCOMPARE(images->count(), 2);
        QVERIFY(images->item(1)->toolTip().contains("b01.bmp"));
    }

    void driveThatIsNotReadyLeavesTheListsUsable() {
        QVERIFY(openFolder(dir->path()));
        auto* drive = p->find<QComboBox>("Drive1");
        const int before = drive->currentIndex();
        drive->addItem("empty drive", QStringLiteral("/velno-no-such-volume"));
        emit drive->activated(drive->count() - 1);
        QCOMPARE(p->page->folder(), qpath(dir->path()));
        QCOMPARE(drive->currentIndex(), before);
        QVERIFY(p->window.statusBar()->currentMessage().contains("not ready"));
        fs::create_directory(*dir / "next");
        QVERIFY(openFolder(dir->path() / "next"));
        QVERIFY(p->find<QListWidget>("Dir1")->isEnabled());
    }

    // The list shows names escaped and in their fixed order; the build still reads each file
    // by its real name, so every image is found.
    void namesWithControlCharactersOrLettersOutsideAsciiAreListedAndBuilt() {
        writeFile(*dir / "\xC3\x84.bmp", velno::fixture::makeBmp({24, 2, 1, 3})); // Ä
        writeFile(*dir / "B.bmp", velno::fixture::makeBmp({16, 8, 1, 2}));
        writeFile(*dir / "a\nb.bmp", velno::fixture::makeBmp({8, 1, 1, 1}));
        QVERIFY(openFolder(dir->path()));

        QCOMPARE(listTexts("File1"),
                 QStringList({"a\\nb.bmp", "B.bmp", QString::fromUtf8("\xC3\x84.bmp")}));
        auto* images = p->find<QListWidget>("lstImages");
        QCOMPARE(images->count(), 3);
        QVERIFY(images->item(0)->toolTip().contains("a\\nb.bmp"));
        QVERIFY(images->item(2)->toolTip().contains(QString::fromUtf8("\xC3\x84.bmp")));
        QCOMPARE(listTexts("lstPassedOver"), QStringList());
        // Records of 8 + 4, 8 + 32 and 8 + 8 bytes.
        QVERIFY(p->find<QLabel>("lblImageTotal")->text().startsWith("68 of 102400 bytes"));
    }
};

QTEST_MAIN(BmpFolderListsTest)
#include "bmp_folder_lists_test.moc"
