// The BMP page's thumbnails: filled in batches, numbered as "BMP Print" numbers the records,
// drawn at one scale and marked when a picture will not print as it looks; a click chooses one
// and a double click prints it.
#include "testing/ui_names.h"
#include "tests/app/bmp_page_case.h"

class BmpThumbnailsTest : public QObject, public BmpPageCase {
    Q_OBJECT

private slots:
    void init() { setUpPanel(); }
    void cleanup() { tearDownPanel(); }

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

    void tabCaptionsKeepThreeDigitCountsWholeAndReasonsShowWhole() {
        for (int i = 0; i < 120; ++i)
            writeFile(*dir / QStringLiteral("i%1.bmp").arg(i, 3, 10, QChar('0')).toStdString(),
                      velno::fixture::makeBmp({8, 1, 1, std::uint8_t(i)}));
        for (int i = 0; i < 203; ++i)
            writeFile(*dir / QStringLiteral("t%1.txt").arg(i, 3, 10, QChar('0')).toStdString(),
                      Bytes{'x'});
        QVERIFY(openFolder(dir->path()));
        auto* tabs = p->find<QTabWidget>("tabImages");
        QTRY_COMPARE(p->find<QListWidget>("lstPassedOver")->count(), 203);
        const QString counts[] = {"(120)", "(203)"};
        const QString whole[] = {"BMP Print numbers (120)", "Passed over (203)"};
        // As the page lays it out, then narrower than the whole captions need.
        for (const int width : {0, 260, 150}) {
            if (width > 0)
                thumbnails()->setFixedWidth(width);
            QTRY_VERIFY(tabs->width() <= (width > 0 ? width : tabs->width()));
            QTabBar* bar = tabs->tabBar();
            for (int i = 0; i < 2; ++i) {
                const QString text = bar->tabText(i);
                QVERIFY2(text.endsWith(counts[i]), qPrintable(text));
                // Drawn whole: its tab is as wide as its text needs.
                QVERIFY2(bar->tabRect(i).width() > bar->fontMetrics().horizontalAdvance(text),
                         qPrintable(QStringLiteral("%1 at %2").arg(text).arg(width)));
                QVERIFY(bar->tabRect(i).right() < tabs->width());
                QCOMPARE(bar->tabToolTip(i), whole[i]);
            }
        }
        auto* passed = p->find<QListWidget>("lstPassedOver");
        QVERIFY(passed->item(0)->text().contains("not a BMP file"));
        QCOMPARE(passed->item(0)->toolTip(), passed->item(0)->text());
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

QTEST_MAIN(BmpThumbnailsTest)
#include "bmp_thumbnails_test.moc"
