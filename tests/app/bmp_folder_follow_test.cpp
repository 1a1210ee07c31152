// The BMP page follows its open folder: what is added to it or taken from it shows in the lists
// and the thumbnails without the folder being chosen again.
#include "tests/app/bmp_page_case.h"

class BmpFolderFollowTest : public QObject, public BmpPageCase {
    Q_OBJECT

private slots:
    void init() { setUpPanel(); }
    void cleanup() { tearDownPanel(); }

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
};

QTEST_MAIN(BmpFolderFollowTest)
#include "bmp_folder_follow_test.moc"
