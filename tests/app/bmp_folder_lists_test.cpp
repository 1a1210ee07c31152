// The BMP page's folder lists and thumbnails, read in the background and followed as the
// folder changes.
#include "testing/ui_names.h"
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
        QCOMPARE(files->currentRow(), 6);
        QCOMPARE(thumbnails()->imageCount(), 7);
        // The total of the file written, not of a preview.
        QVERIFY2(!p->find<QLabel>("lblImageTotal")->text().contains("not yet built"),
                 qPrintable(p->find<QLabel>("lblImageTotal")->text()));
        read.gate.release();
        QTRY_COMPARE(browser->scansRunning(), 0);
        settle();
        QCOMPARE(listTexts("File1"), names);
        QCOMPARE(files->currentRow(), 6);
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

    // The thumbnails go in a batch at a time, numbered as "BMP Print" numbers the records; a
    // folder chosen while they go in replaces them.
    void thumbnailsFillInBatchesAndANewerFolderReplacesThem() {
        writeImages(dir->path() / "first", "a", 6);
        const QStringList second = writeImages(dir->path() / "second", "b", 4);
        writeFile(dir->path() / "second" / "y.txt", Bytes{'y'});
        thumbnails()->setBatchSize(1);
        auto* images = p->find<QListWidget>("lstImages");
        int inserts = 0;
        bool shownWhileFilling = false;
        const auto changed = chooseFolderWhen(images, dir->path() / "second", [&] {
            ++inserts;
            shownWhileFilling = shownWhileFilling || p->page->folderShown();
            return images->count() == 2 && images->item(0)->toolTip().contains("a00.bmp");
        });
        QVERIFY(p->page->setFolder(qpath(dir->path() / "first")));
        QTRY_VERIFY(*changed && p->page->folderShown());
        settle();

        QVERIFY(!shownWhileFilling);
        QCOMPARE(inserts, 2 + 4); // two of the first folder, then the second's four
        QCOMPARE(images->count(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(images->item(i)->text(), QString::number(i));
            // The name from the build, the size from the record the walker found.
            QVERIFY(images->item(i)->toolTip().contains(
                QString::fromUtf8("%1, %2 × %3").arg(second[i]).arg(8 * (i + 1)).arg(i + 1)));
            QVERIFY(!images->item(i)->icon().isNull());
        }
        QCOMPARE(listTexts("lstPassedOver"), QStringList({"y.txt: not a BMP file"}));
        QVERIFY(p->find<QLabel>("lblImageTotal")->text().startsWith("72 of 102400 bytes"));
    }

    // Download pressed while the names still go in: the build takes every file of the folder,
    // the list is whole at once, and it highlights the last file examined.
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
        QCOMPARE(files->currentRow(), 7);
        QTRY_VERIFY(p->page->folderShown());
        settle();
        QCOMPARE(listTexts("File1"), names);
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

    void thumbnailsNumberTheImagesAsBmpPrintDoes() {
        writeFile(*dir / "a.bmp", velno::fixture::makeBmp({16, 8, 1, 1}));
        writeFile(*dir / "b.txt", Bytes{'x', 'y', 'z'});
        writeFile(*dir / "c.bmp", velno::fixture::makeBmp({40, 30, 1, 2}));
        QVERIFY(openFolder(dir->path()));
        auto* images = p->find<QListWidget>("lstImages");
        QCOMPARE(images->count(), 2);
        QCOMPARE(images->item(0)->text(), QString("0"));
        QCOMPARE(images->item(1)->text(), QString("1"));
        QVERIFY(images->item(1)->toolTip().contains("c.bmp"));
        QVERIFY(images->item(1)->toolTip().contains(QString::fromUtf8("40 × 30")));
        QCOMPARE(listTexts("lstPassedOver"), QStringList({"b.txt: not a BMP file"}));
        // 16 × 8: 32 pixel bytes, 40 × 30: 240; each record 8 more.
        QVERIFY(p->find<QLabel>("lblImageTotal")->text().startsWith("288 of 102400 bytes"));
    }

    // Files added to the open folder or taken from it show in the list and the thumbnails
    // without the folder being chosen again.
    void listAndThumbnailsFollowTheFolder() {
        writeImages(dir->path(), "a", 2);
        QVERIFY(openFolder(dir->path()));
        QCOMPARE(thumbnails()->imageCount(), 2);

        writeFile(*dir / "b.bmp", velno::fixture::makeBmp({16, 8, 1, 5}));
        QTRY_COMPARE(listTexts("File1"), QStringList({"a00.bmp", "a01.bmp", "b.bmp"}));
        QTRY_VERIFY(p->page->folderShown());
        QCOMPARE(thumbnails()->imageCount(), 3);

        fs::remove(*dir / "a00.bmp");
        QTRY_COMPARE(listTexts("File1"), QStringList({"a01.bmp", "b.bmp"}));
        QTRY_VERIFY(p->page->folderShown() && thumbnails()->imageCount() == 2);
        QCOMPARE(p->find<QListWidget>("lstImages")->item(1)->text(), QString("1"));
        QVERIFY(p->find<QListWidget>("lstImages")->item(1)->toolTip().contains("b.bmp"));

        // A folder made inside shows among the folders.
        fs::create_directory(*dir / "sub");
        QTRY_VERIFY(listTexts("Dir1").contains("sub"));
    }

    // A folder written to all the time is still read again now and then: the list does not
    // wait for a quiet moment that never comes.
    void aFolderThatKeepsChangingIsStillFollowed() {
        browser()->setWatchDelays(100, 300);
        QVERIFY(openFolder(dir->path()));
        int written = 0;
        QTimer writer;
        writer.setInterval(5); // well within the quiet delay: the folder is never quiet
        connect(&writer, &QTimer::timeout, this, [&] {
            writeFile(*dir /
                          QStringLiteral("f%1.txt").arg(written, 4, 10, QChar('0')).toStdString(),
                      Bytes{'x'});
            ++written;
        });
        writer.start();
        // Listed while the writes go on.
        QTRY_VERIFY_WITH_TIMEOUT(listTexts("File1").size() >= 3 && !browser()->reading(), 10000);
        QVERIFY(writer.isActive());
        writer.stop();
        const int all = written;
        QTRY_COMPARE_WITH_TIMEOUT(listTexts("File1").size(), all, 10000);
    }

    // A click on a thumbnail puts its number in "Number"; a double click prints it with BMP
    // Print, the packet the button sends.
    void clickingAThumbnailChoosesItAndADoubleClickPrintsIt() {
        writeImages(dir->path(), "a", 3);
        QVERIFY(openFolder(dir->path()));
        auto* images = p->find<QListWidget>("lstImages");
        QCOMPARE(images->count(), 3);
        const auto centre = [&](int row) {
            return images->visualItemRect(images->item(row)).center();
        };
        QTest::mouseClick(images->viewport(), Qt::LeftButton, {}, centre(2));
        QCOMPARE(p->find<QLineEdit>(ui::bmpPrintNumber)->text(), QString("002"));
        QCOMPARE(hex(peer->quietFor(80)), QString());

        // A double click as the mouse makes it: press, release, then the second press.
        QTest::mouseClick(images->viewport(), Qt::LeftButton, {}, centre(1));
        QTest::mouseDClick(images->viewport(), Qt::LeftButton, {}, centre(1));
        QTest::mouseRelease(images->viewport(), Qt::LeftButton, {}, centre(1));
        QCOMPARE(p->find<QLineEdit>(ui::bmpPrintNumber)->text(), QString("001"));
        QVERIFY(peer->waitFor(9));
        QCOMPARE(hex(peer->received()), QString("1B 42 50 32 00 32 00 01 02"));
        // The same as the button with that number.
        p->click(ui::bmpPrintButton);
        QVERIFY(peer->waitFor(18));
        QCOMPARE(hex(peer->received()),
                 QString("1B 42 50 32 00 32 00 01 02 1B 42 50 32 00 32 00 01 02"));
    }

    // Six screen-sized pictures side by side, whole, without scrolling.
    void sixScreenSizedThumbnailsShowAtOnce() {
        for (int i = 0; i < 7; ++i)
            writeFile(*dir / QStringLiteral("s%1.bmp").arg(i).toStdString(),
                      bmptest::screenBmp(std::uint8_t(i)));
        QVERIFY(openFolder(dir->path()));
        auto* images = p->find<QListWidget>("lstImages");
        QCOMPARE(images->count(), 7);
        const QRect shown = images->viewport()->rect();
        for (int row = 0; row < velno::ImageThumbnails::kShownAtOnce; ++row) {
            const QRect cell = images->visualItemRect(images->item(row));
            QVERIFY2(shown.contains(cell),
                     qPrintable(QStringLiteral("image %1 at %2,%3 %4 wide in %5")
                                    .arg(row)
                                    .arg(cell.x())
                                    .arg(cell.y())
                                    .arg(cell.width())
                                    .arg(shown.width())));
        }
        // Still a picture, not a dot: 320 × 240 shown at least 32 pixels wide.
        QVERIFY(images->iconSize().width() >= 32);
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

    void thumbnailsShareOneScaleAndMarkPicturesThatAreNotOneBit() {
        writeFile(*dir / "a.bmp", velno::fixture::makeBmp({320, 240, 1, 1}));
        writeFile(*dir / "b.bmp", velno::fixture::makeBmp({48, 48, 1, 2}));
        writeFile(*dir / "c.bmp", velno::fixture::makeBmp({8, 4, 24, 3}));
        QVERIFY(openFolder(dir->path()));
        auto* images = p->find<QListWidget>("lstImages");
        QCOMPARE(images->count(), 3);
        QVERIFY(!p->find<QLabel>("lblNoImages")->isVisible());
        // The extent of a thumbnail's picture: the pixels that are not transparent.
        const auto drawn = [&](int row) {
            const QImage icon = images->item(row)
                                    ->icon()
                                    .pixmap(images->iconSize())
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32);
            QRect extent;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    if (qAlpha(icon.pixel(x, y)) != 0)
                        extent |= QRect(x, y, 1, 1);
            return extent.size();
        };
        const QSize large = drawn(0);
        const QSize small = drawn(1);
        // One scale for both (within a pixel, frames aside): 48 of 320 wide is drawn a sixth as
        // wide.
        QVERIFY2((small.width() - 2) * 320 <= (large.width() - 1) * 48 + 320,
                 qPrintable(QStringLiteral("%1 beside %2").arg(small.width()).arg(large.width())));
        QVERIFY(small.width() < large.width() / 3);
        QCOMPARE(images->item(2)->text(), QString("2"));
        QVERIFY(images->item(2)->toolTip().contains(
            "24 bits per pixel: the module will show its bytes as pixels"));
        QVERIFY(!images->item(0)->toolTip().contains("bits per pixel"));
        // Every tab header whole.
        auto* tabs = p->find<QTabWidget>("tabImages");
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY(tabs->tabBar()->tabRect(i).right() < tabs->width());

        fs::remove(*dir / "a.bmp");
        fs::remove(*dir / "b.bmp");
        fs::remove(*dir / "c.bmp");
        fs::create_directory(*dir / "empty");
        QVERIFY(openFolder(dir->path() / "empty"));
        QCOMPARE(images->count(), 0);
        QVERIFY(p->find<QLabel>("lblNoImages")->isVisible());
        QCOMPARE(p->find<QLabel>("lblNoImages")->text(), QString("No BMP files in this folder"));
    }

    void thumbnailsMarkAOneBitPictureWithWhiteFirst() {
        // Same bits, colour tables of opposite order: only the white-first one is marked, in the
        // colour and with the reason the other marked pictures have.
        writeFile(*dir / "a.bmp", velno::fixture::makeBmp({16, 8, 1, 1}));
        writeFile(*dir / "w.bmp", velno::fixture::makeBmp({16, 8, 1, 1, true}));
        QVERIFY(openFolder(dir->path()));
        auto* images = p->find<QListWidget>("lstImages");
        QCOMPARE(images->count(), 2);
        const QString note("white is 0: BMP Print will show it inverted");
        QVERIFY(!images->item(0)->toolTip().contains(note));
        QVERIFY(images->item(0)->foreground().color() != QColor(0xc0, 0x00, 0x00));
        QVERIFY2(images->item(1)->toolTip().endsWith(QLatin1Char('\n') + note),
                 qPrintable(images->item(1)->toolTip()));
        QCOMPARE(images->item(1)->foreground().color(), QColor(0xc0, 0x00, 0x00));
        QCOMPARE(listTexts("lstPassedOver"), QStringList());
        // The red frame around the marked picture, grey around the other.
        const auto frameColour = [&](int row) {
            const QImage icon = images->item(row)
                                    ->icon()
                                    .pixmap(images->iconSize())
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    if (qAlpha(icon.pixel(x, y)) != 0)
                        return QColor(icon.pixel(x, y));
            return QColor();
        };
        QCOMPARE(frameColour(1), QColor(0xc0, 0x00, 0x00));
        QCOMPARE(frameColour(0), QColor(0x90, 0x90, 0x90));
    }
};

QTEST_MAIN(BmpFolderListsTest)
#include "bmp_folder_lists_test.moc"
