// "Import pictures" on the BMP page: pictures of every kind saved into the folder, downloaded
// into the virtual module and printed there must look exactly as the dialog's preview showed
// them; and the dialog's live preview, its questions before replacing a file, picture drops and
// the thumbnails' "Convert…".
#include "app/image_thumbnails.h"
#include "app/picture_import_dialog.h"
#include "images/bmp_headers.h"
#include "lcd/screen_image.h"
#include "sim/module_model.h"
#include "sim/module_screen_window.h"
#include "sim/pty_module_host.h"
#include "testing/ui_names.h"
#include "tests/app/bmp_page_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QUrl>

using bmptest::Bytes;
using bmptest::qpath;
using velno::PictureImportDialog;
using velno::fixture::TempDir;
using velno::fixture::writeFile;
using velno::sim::ModuleModel;

namespace {

// Whether pixel (x, y) of a one-bit BMP whose rows are stored bottom-up is a 0 bit: dark.
bool darkInBmp(const Bytes& bmp, int x, int y) {
    // Width and height sit at offsets 18 and 22, low byte first. Two bytes of each are enough for
    // pictures up to 65535 pixels a side.
    const int width = bmp[18] | bmp[19] << 8;
    const int height = bmp[22] | bmp[23] << 8;
    // Rows are padded to a multiple of 4 bytes: width 32 gives (32 + 31) / 32 = 1, so 4 bytes, and
    // width 33 gives 2, so 8 bytes.
    const int stride = (width + 31) / 32 * 4;
    // The pixels start at 62: a 14-byte file header, a 40-byte info header and two 4-byte palette
    // entries. Row y = 0 is the last one stored, hence height - 1 - y.
    const std::uint8_t byte = bmp[std::size_t(62 + (height - 1 - y) * stride + x / 8)];
    // The leftmost pixel is the highest bit: x = 10 is in byte 1 under the mask 0x80 >> 2 = 0x20.
    // A 0 bit is dark only while the first palette entry is black.
    return (byte & (0x80 >> (x % 8))) == 0;
}

// A picture with detail in every pixel: a diagonal grey pattern and a dark disc.
QImage busyPicture(int w, int h, QImage::Format format = QImage::Format_RGB32) {
    // QImage leaves new pixels uninitialised, so the loops below have to set every one. qRgb gives
    // alpha 255, so an ARGB32 picture starts fully opaque.
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Neighbours differ by 37 across and 91 down, modulo 256. The value feeds three
            // unequal channels, so the pixels are coloured: 37 becomes (37, 218, 18).
            const int grey = (x * 37 + y * 91) % 256;
            image.setPixel(x, y, qRgb(grey, 255 - grey, grey / 2));
        }
    QPainter painter(&image);
    // The default pen is black too, so outline and filling are both dark. The ellipse spans half
    // the width and half the height, which gives a large dark area whatever the size.
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(w * 0.2, h * 0.2, w * 0.5, h * 0.5));
    return image;
}

// Returns the path so that a caller can write the file and list it in one expression. The file is
// closed when the function returns, so the content is on disk before the path is used. An empty
// array makes a file of zero bytes.
QString writeBytes(const std::filesystem::path& path, const QByteArray& bytes) {
    QFile file(qpath(path));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return qpath(path);
}

// Finds the dialog that an import, a drop or "Convert…" has already opened; it opens none itself
// and returns null if there is none, so callers check the result. It also answers every replace
// question with No, so a save needs no operator and overwrites nothing unless a test installs
// another answer.
PictureImportDialog* openDialog(bmptest::BmpPanel& p) {
    auto* dialog = p.window.findChild<PictureImportDialog*>();
    if (dialog)
        dialog->setReplaceQuestion([](const QString&) { return PictureImportDialog::Replace::No; });
    return dialog;
}

} // namespace

// Each slot builds its own folders, and its own panel or dialog, so the tests do not depend on
// their order.
class PictureImportTest : public QObject {
    Q_OBJECT

private slots:
    // Every picture saved by the dialog, through "BmpImage.Rom", the download and "BMP Print",
    // shows on the virtual module's screen exactly as the dialog's preview showed it.
    void moduleShowsWhatThePreviewShowed() {
        // Model, host and panel are declared in the order they depend on each other, so they are
        // destroyed in reverse: the panel lets go of the port before the host and its model
        // disappear.
        ModuleModel model;
        velno::sim::PtyModuleHost host(model, velno::sim::SimOptions{});
        QVERIFY(host.createPty());
        bmptest::BmpPanel p(host.portName());
        QVERIFY(p.exposed);

        // Sources and results are kept apart, so the counts taken from the folder later are those
        // of converted files alone.
        TempDir sources;
        TempDir folder;
        // Sorted by name, as the file list numbers the converted files.
        QStringList pictures;
        // QImage::save picks the format from the suffix, so the name decides whether a JPEG or a
        // PNG is written. Paths are appended in call order, which must stay the order of the
        // names.
        const auto save = [&](const std::string& name, const QImage& image) {
            const QString path = qpath(sources / name);
            QVERIFY(image.save(path));
            pictures << path;
        };
        // Larger than the 320 × 240 screen in both directions, while the next picture is too tall
        // only; these two cannot keep their own size.
        save("a_photo.jpg", busyPicture(1024, 768));
        save("b_tall.png", busyPicture(90, 700));
        // Widths on both sides of a byte and of a 4-byte row.
        const int widths[] = {1, 7, 8, 9, 31, 32, 33, 65};
        // The single digit after "c" keeps the eight names sorted in this order. The heights run
        // from 5 to 12, so a mix-up of two pictures changes the size as well.
        for (int i = 0; i < 8; ++i)
            save("c" + std::to_string(i) + "_w" + std::to_string(widths[i]) + ".png",
                 busyPicture(widths[i], 5 + i));
        // The right half stays opaque. On the left the alpha is x * 13, from 0 at x = 0 to 247 at
        // x = 19, so black goes from invisible to nearly solid.
        QImage alpha = busyPicture(40, 30, QImage::Format_ARGB32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x)
                alpha.setPixel(x, y, qRgba(0, 0, 0, (x * 13) % 256)); // see-through on the left
        save("d_alpha.png", alpha);
        pictures << writeBytes(sources / "e_logo.svg",
                               "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='50'>"
                               "<rect x='2' y='2' width='116' height='46' rx='9' fill='none' "
                               "stroke='black' stroke-width='3'/><circle cx='30' cy='25' "
                               "r='14' fill='#777'/><path d='M55 40 L75 10 L95 40 Z'/></svg>");
        // The folder may be read after setFolder has returned. QTRY_VERIFY keeps the event loop
        // running while it polls, so the import starts on a folder that is already listed.
        QVERIFY(p.page->setFolder(qpath(folder.path())));
        QTRY_VERIFY(p.page->folderShown());

        p.page->importPictures(pictures);
        PictureImportDialog* dialog = openDialog(p);
        QVERIFY(dialog);
        // The dialog must save where the page looks, or the download would not contain the
        // converted files.
        QCOMPARE(dialog->folder(), qpath(folder.path()));
        // Both settings are made before the save, because the saved files are compared below with
        // what the dialog converts under the same settings.
        dialog->findChild<QComboBox*>("cmbSize")->setCurrentIndex(1);   // own size if it fits
        dialog->findChild<QComboBox*>("cmbDither")->setCurrentIndex(1); // Floyd–Steinberg
        // The result lists the files written. The folder was empty, so no replace question arises,
        // and a full count means that no picture failed.
        QCOMPARE(dialog->saveToFolder().size(), pictures.size());
        // The list and the thumbnails show the new files once the folder is read again.
        QTRY_VERIFY(p.page->folderShown());
        QCOMPARE(p.find<QListWidget>("File1")->count(), pictures.size());
        QCOMPARE(p.page->findChild<velno::ImageThumbnails*>()->imageCount(), pictures.size());

        // The previews, before the dialog goes.
        std::vector<QImage> previews;
        // The BMP bytes are copied too: they give the expected pixels once the dialog is closed.
        std::vector<Bytes> files;
        for (int i = 0; i < pictures.size(); ++i) {
            // showPicture makes picture i the current one; previewImage and currentBmp then both
            // refer to it.
            dialog->showPicture(i);
            previews.push_back(dialog->previewImage());
            files.push_back(dialog->currentBmp());
            // The bytes on disk must equal those the preview stands for; otherwise the later
            // comparison with the module's screen would prove nothing about the saved file.
            QCOMPARE(files.back(),
                     velno::fixture::readFile(folder /
                                              velno::convertedFileName(pictures[i]).toStdString()));
        }
        dialog->close();

        p.click(ui::downloadButton);
        QVERIFY(p.waitForDownloadEnd());
        QVERIFY(p.messages.empty());
        // One image in flash for each picture, so that the position in the list can serve as the
        // image number below.
        QCOMPARE(model.flash().imageCount(), int(pictures.size()));

        velno::sim::ModuleScreenWindow screen(model);
        for (int n = 0; n < pictures.size(); ++n) {
            const QString name = QFileInfo(pictures[n]).fileName();
            // Without this, dark pixels of a larger earlier picture would remain around a smaller
            // one and spoil the count.
            p.click(ui::clearScreenButton); // Clear Screen
            // Position 0, 0 matches the preview, which is compared as a whole screen.
            p.setText(ui::bmpPrintX, QStringLiteral("0"));
            p.setText(ui::bmpPrintY, QStringLiteral("0"));
            p.setText(ui::bmpPrintNumber, QString::number(n));
            p.click(ui::bmpPrintButton);
            const Bytes& bmp = files[std::size_t(n)];
            // The size comes from the converted file, not from the source, since the large
            // pictures were scaled down.
            const int width = bmp[18] | bmp[19] << 8;
            const int height = bmp[22] | bmp[23] << 8;
            int dark = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    dark += darkInBmp(bmp, x, y);
            // A picture without dark pixels would match the cleared screen, and the wait below
            // would succeed before anything was printed.
            QVERIFY2(dark > 0, qPrintable(name));
            // The print command travels through the port, so the layer fills some time after the
            // click. The count also covers the area outside the picture: once every pixel inside
            // matches, an equal total leaves no stray dark pixel elsewhere.
            QTRY_COMPARE(model.layer(2).count(), dark);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    QVERIFY2(model.layer(2).pixel(x, y) == darkInBmp(bmp, x, y),
                             qPrintable(QStringLiteral("%1 at %2,%3").arg(name).arg(x).arg(y)));
            // Redraws the window's image from the model as it is now; the comparison that follows
            // covers colours and the empty area as well.
            screen.refresh();
            QVERIFY2(screen.screenImage() == previews[std::size_t(n)], qPrintable(name));
        }
    }

    // Every method draws by the threshold: it stays usable whatever the dithering, and a higher
    // threshold leaves fewer light pixels in each method's preview. The whole screen is shown at
    // twice its size, its last row included.
    void thresholdMovesEveryDitheringAndThePreviewShowsEveryRow() {
        // Braces are needed here: with parentheses, p(QString()) would declare a function. The
        // empty port name is enough, as no module takes part.
        bmptest::BmpPanel p{QString()};
        TempDir sources;
        const QString path = qpath(sources / "ramp.png");
        // One column for each grey level, 0 to 255, so moving the threshold moves the edge between
        // dark and light by a matching number of columns.
        QImage ramp(256, 64, QImage::Format_Grayscale8);
        for (int y = 0; y < ramp.height(); ++y)
            for (int x = 0; x < ramp.width(); ++x)
                ramp.scanLine(y)[x] = uchar(x);
        QVERIFY(ramp.save(path));
        p.page->importPictures({path});
        PictureImportDialog* dialog = openDialog(p);
        QVERIFY(dialog);
        // The geometry checks need a shown dialog: a hidden widget has an empty visible region,
        // and layouts settle on showing.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* canvas = dialog->findChild<QWidget*>("previewCanvas");
        QCOMPARE(canvas->size(), QSize(640, 480));
        QVERIFY(
            dialog->rect().contains(QRect(canvas->mapTo(dialog, QPoint(0, 0)), canvas->size())));
        // The visible region is clipped by the parent widgets, so this fails if a scroll area or a
        // neighbour's layout cuts off the last row, even though the canvas has its full size.
        QCOMPARE(canvas->visibleRegion().boundingRect(), canvas->rect());
        QCOMPARE(dialog->previewImage().size(), QSize(320, 240));

        // The colour of a dark pixel at a new model's contrast. Pixels of any other colour count
        // as light.
        const QColor ink = velno::sim::lcdInk(true, ModuleModel().contrast());
        const auto lightCount = [&] {
            const QImage image = dialog->previewImage();
            int count = 0;
            // The ramp fitted to the screen's width: its top 80 rows.
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 320; ++x)
                    count += image.pixelColor(x, y) != ink;
            return count;
        };
        auto* threshold = dialog->findChild<QSlider*>("sldThreshold");
        auto* dither = dialog->findChild<QComboBox*>("cmbDither");
        // Other tests pick methods by index, 1 for Floyd–Steinberg and 3 for Bayer 4 × 4, so a new
        // or moved entry affects them as well.
        QCOMPARE(dither->count(), 5);
        for (int method = 0; method < dither->count(); ++method) {
            dither->setCurrentIndex(method);
            // Floyd–Steinberg hands every pixel's whole error on: the picture keeps its tone
            // whatever the threshold, so the threshold is not offered with it.
            const bool diffusesAll = dither->currentText() == QStringLiteral("Floyd–Steinberg");
            QCOMPARE(threshold->isEnabled(), !diffusesAll);
            QCOMPARE(dialog->findChild<QSpinBox*>("spnThreshold")->isEnabled(), !diffusesAll);
            // setValue also works on a disabled slider, so the same two values are tried with
            // every method.
            threshold->setValue(64);
            // The names refer to the threshold, not to the count. With a plain threshold, 64
            // leaves about three quarters of the 25600 pixels light, some 19200, and 192 about one
            // quarter, some 6400.
            const int low = lightCount();
            threshold->setValue(192);
            const int high = lightCount();
            const QString counts =
                QStringLiteral("%1: %2 then %3").arg(dither->currentText()).arg(low).arg(high);
            // Floyd–Steinberg may vary by less than 5 %: with 12800 light pixels, fewer than 640.
            // A count of 0 fails too, since 0 < 0 is false. The others must lose clearly more than
            // 10 % of the higher threshold's count's tenfold margin and still keep some light
            // pixels.
            if (diffusesAll)
                QVERIFY2(qAbs(low - high) < low / 20, qPrintable(counts));
            else
                QVERIFY2(low > high + low / 10 && high > 0, qPrintable(counts));
        }
        dither->setCurrentIndex(0);
        QVERIFY(threshold->isEnabled());
    }

    // A red-to-blue gradient's light rows at the top are in the picture: pure red is as light as
    // mid-grey (its luminance 0.2225 of white, encoded as sRGB: grey 130), so a plain threshold of
    // 128 draws the few rows still that red as light, and one of 131 draws none of them.
    void redToBlueGradientsLightTopRowsAreItsOwnGrey() {
        // Each row has a single colour, from (255, 0, 0) at the top to (0, 0, 255) at the bottom;
        // y = 1 gives (247, 0, 8).
        QImage gradient(64, 32, QImage::Format_RGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                gradient.setPixel(x, y, qRgb(255 - y * 255 / 31, 0, y * 255 / 31));
        const velno::SourcePicture source{gradient, {}, gradient.size()};
        velno::ConvertSettings settings;
        // targetSize returns a variant. std::get throws if it does not hold a size, so a refused
        // size ends the test here.
        const QSize size = std::get<QSize>(velno::targetSize(source.size, settings));
        // Rendered once: the threshold is applied later, in toMono, so both thresholds work on the
        // same grey picture.
        const QImage grey = velno::renderGrey(source, size, settings.background);
        QCOMPARE(qGray(grey.pixel(0, 0)), 130);
        // Counts the rows that are light throughout at the given threshold. It changes the
        // captured settings, and its -1 for a mixed row can match neither expected value, as band
        // is at least 1 and the other is 0.
        const auto lightRows = [&](int at) {
            settings.threshold = at;
            const QImage mono = velno::toMono(grey, settings);
            int rows = 0;
            for (int y = 0; y < mono.height(); ++y) {
                int light = 0;
                for (int x = 0; x < mono.width(); ++x)
                    light += qGray(mono.pixel(x, y)) > 128;
                if (light == mono.width())
                    ++rows;
                else if (light != 0)
                    return -1; // a row is one grey: all light or all dark
            }
            return rows;
        };
        // Takes the expected number of rows from the grey picture itself. The loop ends because
        // pure blue, at the bottom, is far darker than 128.
        int band = 0;
        while (qGray(grey.pixel(0, band)) >= 128)
            ++band;
        // With no light row at all, both comparisons below would hold as 0 == 0 and show nothing.
        QVERIFY(band > 0);
        QCOMPARE(lightRows(128), band);
        QCOMPARE(lightRows(131), 0);
    }

    // A flat grey makes the expected share of dark pixels exact. The preview is read straight
    // after each change, without running the event loop, so it must be up to date by then.
    void previewFollowsTheSettingsLive() {
        bmptest::BmpPanel p{QString()};
        TempDir sources;
        const QString path = qpath(sources / "grey.png");
        QImage grey(64, 48, QImage::Format_Grayscale8);
        grey.fill(100);
        QVERIFY(grey.save(path));
        p.page->importPictures({path});
        PictureImportDialog* dialog = openDialog(p);
        QVERIFY(dialog);

        const QColor ink = velno::sim::lcdInk(true, ModuleModel().contrast());
        const auto inkShare = [&] {
            const QImage image = dialog->previewImage();
            int count = 0;
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 320; ++x)
                    count += image.pixelColor(x, y) == ink;
            return double(count) / (320 * 240);
        };
        // Fitted to 320 × 240: the whole screen is the picture. Grey 100 is below 128: all dark.
        QCOMPARE(inkShare(), 1.0);
        auto* threshold = dialog->findChild<QSlider*>("sldThreshold");
        // A grey equal to the threshold counts as light: 100 against 100 turns the whole screen
        // light.
        threshold->setValue(100);
        QCOMPARE(inkShare(), 0.0);
        // The threshold also shifts the Bayer pattern, so it goes back to the middle before the
        // share is checked.
        threshold->setValue(128);
        dialog->findChild<QComboBox*>("cmbDither")->setCurrentIndex(3); // Bayer 4 × 4
        QVERIFY(qAbs(inkShare() - 10.0 / 16) < 0.01); // 100 / 255 light: 6 of 16 light
        // The preview must be what the module would make of the BMP bytes, not a separate drawing
        // of the source.
        QCOMPARE(QImage(dialog->previewImage()), velno::modulePreview(dialog->currentBmp()));
    }

    void existingFilesAreReplacedOnlyWhenTheOperatorSaysSo() {
        TempDir sources;
        TempDir folder;
        QStringList pictures;
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            pictures << qpath(sources / name);
            QVERIFY(busyPicture(16, 8).save(pictures.back()));
        }
        // The answers are given in order, one for each question; asked is the number of questions
        // expected. With "yes to all" one answer covers three files, and with "cancel" the second
        // question is the last.
        struct Case {
            const char* name;
            std::vector<PictureImportDialog::Replace> answers;
            QStringList written;
            int asked;
        };
        using R = PictureImportDialog::Replace;
        const Case cases[] = {
            {"no to all three", {R::No, R::No, R::No}, {}, 3},
            {"yes, then no, then yes", {R::Yes, R::No, R::Yes}, {"a.bmp", "c.bmp"}, 3},
            {"yes to all", {R::YesToAll}, {"a.bmp", "b.bmp", "c.bmp"}, 1},
            {"cancel stops", {R::Yes, R::Cancel}, {"a.bmp"}, 2},
        };
        for (const Case& c : cases) {
            // Put back for every case, since the case before may have replaced some of the files.
            for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
                writeFile(folder / name, Bytes{'o', 'l', 'd'});
            PictureImportDialog dialog(pictures, qpath(folder.path()));
            int asked = 0;
            dialog.setReplaceQuestion(
                [&](const QString&) { return c.answers[std::size_t(asked++)]; });
            // The names come back in the order of the pictures. A file written before Cancel stays
            // written.
            QCOMPARE(dialog.saveToFolder(), c.written);
            QCOMPARE(asked, c.asked);
            for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
                const Bytes now = velno::fixture::readFile(folder / name);
                // Two truth values are compared: a file must be unchanged exactly when it is not
                // in the written list. For a.bmp after Yes, unchanged is false and written is
                // true, so they differ and the check passes.
                QVERIFY2((now == Bytes{'o', 'l', 'd'}) != c.written.contains(name),
                         qPrintable(QStringLiteral("%1: %2").arg(c.name, name)));
            }
        }
    }

    void unreadablePicturesAreNamedAndTheRestSaved() {
        TempDir sources;
        TempDir folder;
        const QString good = qpath(sources / "good.png");
        QVERIFY(busyPicture(20, 10).save(good));
        const QString empty = writeBytes(sources / "empty.png", QByteArray());
        // The unreadable picture comes first and is therefore the current one, which is why
        // currentBmp is empty before anything is saved.
        PictureImportDialog dialog({empty, good}, qpath(folder.path()));
        QVERIFY(dialog.currentBmp().empty());
        QVERIFY(dialog.statusText().contains("empty.png: is empty"));
        QCOMPARE(dialog.saveToFolder(), QStringList{"good.bmp"});
        // The save of the good picture must not wipe the message about the other one.
        QVERIFY(dialog.statusText().contains("empty.png: is empty"));
        // No empty.bmp may be left behind, not even one of zero bytes.
        QCOMPARE(QDir(qpath(folder.path())).entryList(QDir::Files), QStringList{"good.bmp"});
    }

    void droppedPicturesOpenTheDialog() {
        bmptest::BmpPanel p{QString()};
        TempDir sources;
        const QString path = qpath(sources / "drop.png");
        QVERIFY(busyPicture(10, 10).save(path));
        const QString text = writeBytes(sources / "notes.txt", "x");
        // The events keep only a pointer to the mime data, so it has to outlive them.
        QMimeData onlyText;
        onlyText.setUrls({QUrl::fromLocalFile(text)});
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &onlyText, Qt::LeftButton,
                                Qt::NoModifier);
        QCoreApplication::sendEvent(p.page, &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData data;
        // One picture among the files is enough for the drag to be accepted; the text file is left
        // out later, at the drop.
        data.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(text)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p.page, &enter);
        QVERIFY(enter.isAccepted());
        // The enter event has to come before the drop, as in a real drag.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p.page, &drop);
        PictureImportDialog* dialog = openDialog(p);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QListWidget*>("lstPictures")->count(), 1);
    }

    void thumbnailsOfferConvertForBmpFilesThatAreNotOneBit() {
        bmptest::BmpPanel p{QString()};
        TempDir folder;
        writeFile(folder / "deep.bmp", velno::fixture::makeBmp({20, 10, 24, 1}));
        writeFile(folder / "mono.bmp", velno::fixture::makeBmp({20, 10, 1, 2}));
        QVERIFY(p.page->setFolder(qpath(folder.path())));
        QTRY_VERIFY(p.page->folderShown());
        auto* thumbnails = p.page->findChild<velno::ImageThumbnails*>();
        auto* images = thumbnails->findChild<QListWidget*>("lstImages");
        // Sorted by name, deep.bmp is item 0 and mono.bmp item 1.
        QCOMPARE(images->count(), 2);                          // the reader takes both
        QVERIFY(!thumbnails->contextMenuFor(images->item(1))); // mono.bmp
        // The menu is held in a local because the action found in it is its child and must still
        // exist when it is triggered.
        const auto menu = thumbnails->contextMenuFor(images->item(0));
        QVERIFY(menu);
        QAction* convert = menu->findChild<QAction*>("actConvert");
        QVERIFY(convert);
        QCOMPARE(convert->text(), QStringLiteral("Convert…"));
        convert->trigger();
        PictureImportDialog* dialog = openDialog(p);
        QVERIFY(dialog);
        QVERIFY(!dialog->currentBmp().empty());
        // The result would replace the original: the operator is asked, and says no here.
        QVERIFY(dialog->saveToFolder().isEmpty());
    }

    void thumbnailsOfferConvertForAOneBitPictureWithWhiteFirst() {
        bmptest::BmpPanel p{QString()};
        TempDir folder;
        writeFile(folder / "black.bmp", velno::fixture::makeBmp({16, 8, 1, 1}));
        // The last argument puts white first in the palette, so 0 bits are light, the reverse of
        // what the module prints.
        writeFile(folder / "white.bmp", velno::fixture::makeBmp({16, 8, 1, 1, true}));
        QVERIFY(p.page->setFolder(qpath(folder.path())));
        QTRY_VERIFY(p.page->folderShown());
        auto* thumbnails = p.page->findChild<velno::ImageThumbnails*>();
        auto* images = thumbnails->findChild<QListWidget*>("lstImages");
        QCOMPARE(images->count(), 2);
        QVERIFY(!thumbnails->contextMenuFor(images->item(0))); // black.bmp
        const auto menu = thumbnails->contextMenuFor(images->item(1));
        QVERIFY(menu);
        QAction* convert = menu->findChild<QAction*>("actConvert");
        QVERIFY(convert);
        convert->trigger();
        PictureImportDialog* dialog = openDialog(p);
        QVERIFY(dialog);
        // The converted file names black first, so BMP Print shows it as it looks.
        const auto& bmp = dialog->currentBmp();
        // More than 62 bytes means that both palette entries and some pixel data exist, so the
        // slice below stays within the file.
        QVERIFY(bmp.size() > 62);
        // Bytes 54 to 61 are the two palette entries, each blue, green, red and a spare byte:
        // black, then white.
        QCOMPARE(velno::fixture::slice(bmp, 54, 62),
                 velno::fixture::hex("00 00 00 00 FF FF FF 00"));
        QVERIFY(!velno::bmpWhiteIsZero(bmp));
    }
};

// The moc file is included after this line because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(PictureImportTest)
#include "picture_import_test.moc"
