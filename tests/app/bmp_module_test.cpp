// The BMP page against the virtual module: a folder downloaded into its flash, then "BMP Print"
// of every number must draw that image on its screen. The module runs in this process on the
// far end of a pseudo-terminal.
#include "app/traffic_monitor_dock.h"
#include "lcd/screen_image.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"
#include "testing/ui_names.h"
#include "tests/app/bmp_page_fixture.h"
#include "tests/app/fresh_module_run.h"

#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QTableView>

using bmptest::Bytes;
using bmptest::qpath;
using velno::fixture::TempDir;
using velno::fixture::writeFile;
using velno::sim::ModuleModel;

namespace {

struct Picture {
    std::string name;
    velno::fixture::BmpShape shape;
    int x;
    int y;
};

// Whether the file's pixel (x, y) is dark on the module: a 0 bit, rows bottom-up unless the
// height is negative.
bool darkInFile(const Bytes& file, const velno::fixture::BmpShape& shape, int x, int y) {
    const int rows = std::abs(shape.height);
    const int stride = (shape.width + 31) / 32 * 4;
    const int row = shape.height > 0 ? rows - 1 - y : y;
    const std::uint8_t byte = file[std::size_t(62 + row * stride + x / 8)];
    return (byte & (0x80 >> (x % 8))) == 0;
}

} // namespace

class BmpModuleTest : public QObject {
    Q_OBJECT

private slots:
    void downloadedImagesPrintByNumber() {
        ModuleModel model;
        velno::sim::PtyModuleHost host(model, velno::sim::SimOptions{});
        QVERIFY(host.createPty());
        bmptest::BmpPanel p(host.portName());
        QVERIFY(p.exposed);

        // In list order: the numbers "BMP Print" takes are 0, 1, 2, 3.
        const std::vector<Picture> pictures = {
            {"a_screen.bmp", {320, 240, 1, 11}, 0, 0},
            {"b_small.bmp", {40, 30, 1, 12}, 50, 50},
            {"c_odd.bmp", {17, 9, 1, 13}, 300, 7},       // odd width, clipped at the right edge
            {"d_topdown.bmp", {24, -10, 1, 14}, 3, 200}, // rows stored top-down
        };
        TempDir dir;
        std::vector<Bytes> files;
        for (const Picture& picture : pictures) {
            files.push_back(velno::fixture::makeBmp(picture.shape));
            writeFile(dir / picture.name, files.back());
        }
        writeFile(dir / "readme.txt", Bytes{'n', 'o'});
        QVERIFY(p.page->setFolder(qpath(dir.path())));

        p.click(ui::downloadButton);
        QVERIFY(p.waitForDownloadEnd());
        QVERIFY(p.messages.empty());
        QVERIFY(p.statusText().endsWith("Download Done !"));
        QCOMPARE(model.flash().imageCount(), 4);

        for (int n = 0; n < int(pictures.size()); ++n) {
            const Picture& picture = pictures[std::size_t(n)];
            p.click(ui::clearScreenButton); // Clear Screen, page 0: all layers
            p.setText(ui::bmpPrintX, QString::number(picture.x));
            p.setText(ui::bmpPrintY, QString::number(picture.y));
            p.setText(ui::bmpPrintNumber, QString::number(n));
            p.click(ui::bmpPrintButton);
            const int rows = std::abs(picture.shape.height);
            int expectedDark = 0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < picture.shape.width; ++x)
                    if (picture.x + x < 320 && picture.y + y < 240 &&
                        darkInFile(files[std::size_t(n)], picture.shape, x, y))
                        ++expectedDark;
            QVERIFY(expectedDark > 0);
            QTRY_COMPARE(model.layer(2).count(), expectedDark);
            for (int y = 0; y < rows && picture.y + y < 240; ++y)
                for (int x = 0; x < picture.shape.width && picture.x + x < 320; ++x)
                    QVERIFY2(model.layer(2).pixel(picture.x + x, picture.y + y) ==
                                 darkInFile(files[std::size_t(n)], picture.shape, x, y),
                             qPrintable(QStringLiteral("image %1 at %2,%3").arg(n).arg(x).arg(y)));
        }
    }

    // With a row chosen in the monitor, the session saved as a script, its download included,
    // draws the same screen on a fresh module.
    void aSavedSessionWithItsDownloadDrawsTheSameScreenOnAFreshModule() {
        ModuleModel model;
        velno::sim::PtyModuleHost host(model, velno::sim::SimOptions{});
        QVERIFY(host.createPty());
        bmptest::BmpPanel p(host.portName());
        QVERIFY(p.exposed);
        TempDir dir;
        writeFile(dir / "a.bmp", velno::fixture::makeBmp({40, 30, 1, 21}));
        writeFile(dir / "b.bmp", velno::fixture::makeBmp({64, 48, 1, 22}));
        QVERIFY(p.page->setFolder(qpath(dir.path())));
        QTRY_VERIFY(p.page->folderShown());
        p.click(ui::downloadButton);
        QVERIFY(p.waitForDownloadEnd());
        QVERIFY(p.statusText().endsWith("Download Done !"));
        p.click(ui::clearScreenButton);
        p.setText(ui::bmpPrintX, QStringLiteral("100"));
        p.setText(ui::bmpPrintY, QStringLiteral("60"));
        p.setText(ui::bmpPrintNumber, QStringLiteral("1"));
        p.click(ui::bmpPrintButton);
        QTRY_VERIFY(model.layer(2).count() > 0);

        velno::TrafficMonitorDock& monitor = *p.panel.monitor;
        monitor.show();
        QTRY_VERIFY(monitor.table()->model()->rowCount() > 2);
        monitor.table()->selectRow(monitor.table()->model()->rowCount() - 1);
        TempDir out;
        const QString path = qpath(out / "session.velno");
        velno::TrafficSaver::Saved saved;
        QVERIFY(monitor.saveAsScript(path, &saved));
        QCOMPARE(saved.leftOut, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(file.readAll());
        QVERIFY2(script.contains(QStringLiteral("\ndownload %1\n").arg(qpath(dir.path()))),
                 qPrintable(script));

        FreshModuleRun fresh;
        QVERIFY2(fresh.run(path), qPrintable(fresh.error));
        QCOMPARE(fresh.runner->outcome(), velno::RunOutcome::Done);
        QCOMPARE(fresh.model.flash().imageCount(), 2);
        const QImage recorded = velno::sim::screenshotImage(model);
        QTRY_COMPARE(velno::sim::screenshotImage(fresh.model), recorded);
    }

    // "Download at 115200": the module is told 115200 and the PC side follows, the pages go at
    // the rate the module answers at, and both sides end at the starting rate, or the page says
    // where the module may be.
    void fastDownloadSwitchesBothSidesAndBack_data() {
        QTest::addColumn<bool>("keepRate");
        QTest::addColumn<int>("silentBeforePage");
        QTest::addColumn<int>("pageRate"); // of both sides while the pages go
        QTest::addColumn<bool>("flashed");
        QTest::addColumn<QString>("said"); // on the status beside the lists; empty: no note
        QTest::addColumn<int>("moduleRateAfter");
        QTest::newRow("a module that follows")
            << false << -1 << 115200 << true << QString() << 19200;
        QTest::newRow("a module that keeps its rate")
            << true << -1 << 19200 << true
            << "The module did not answer at 115200: the download runs at 19200" << 19200;
        // A module left inside a broken download takes the rate packet for page bytes.
        QTest::newRow("a download that fails")
            << false << 2 << 115200 << false
            << "the module did not answer at 19200 after the download: it may stay at 115200"
            << 115200;
    }
    void fastDownloadSwitchesBothSidesAndBack() {
        QFETCH(bool, keepRate);
        QFETCH(int, silentBeforePage);
        QFETCH(int, pageRate);
        QFETCH(bool, flashed);
        QFETCH(QString, said);
        QFETCH(int, moduleRateAfter);
        ModuleModel model;
        velno::sim::SimOptions options;
        options.keepRate = keepRate;
        options.silentBeforePage = silentBeforePage;
        velno::sim::PtyModuleHost host(model, options);
        QVERIFY(host.createPty());
        bmptest::BmpPanel p(host.portName());
        QVERIFY(p.exposed);
        TempDir dir;
        // 8 + 320 x 8 bytes of records each: three pages.
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
            writeFile(dir / name, velno::fixture::makeBmp({320, 16, 1, 5}));
        QVERIFY(p.page->setFolder(qpath(dir.path())));
        QTRY_VERIFY(p.page->folderShown());
        p.click("chkFastDownload");
        QVERIFY(p.page->fastDownload());

        // The rates of the module and of the PC side as each page is written.
        std::vector<std::pair<int, int>> pageRates;
        QObject::connect(p.bar("gagStatus"), &QProgressBar::valueChanged, [&](int value) {
            if (value > 0)
                pageRates.emplace_back(host.moduleLine().baud, p.link.lineSettings().baud);
        });
        p.click(ui::downloadButton);
        QVERIFY(p.waitForDownloadEnd());

        QVERIFY(!pageRates.empty());
        for (const auto& [module, pc] : pageRates) {
            QCOMPARE(module, pageRate);
            QCOMPARE(pc, pageRate);
        }
        QCOMPARE(model.pagesWritten() == model.pageCount(), flashed);
        QCOMPARE(p.messages.empty(), flashed);
        if (said.isEmpty()) {
            QVERIFY2(!p.statusText().contains("115200"), qPrintable(p.statusText()));
            QVERIFY(p.statusText().endsWith("Download Done !"));
        } else {
            QVERIFY2(p.statusText().contains(said), qPrintable(p.statusText()));
        }
        // The PC side is back at the starting rate whatever the outcome.
        QCOMPARE(p.link.lineSettings().baud, 19200);
        QCOMPARE(host.moduleLine().baud, moduleRateAfter);
        // The panel and the module go on talking at the starting rate: BMP Print draws.
        if (flashed) {
            p.setText(ui::bmpPrintX, QStringLiteral("0"));
            p.setText(ui::bmpPrintY, QStringLiteral("0"));
            p.setText(ui::bmpPrintNumber, QStringLiteral("0"));
            p.click(ui::bmpPrintButton);
            QTRY_VERIFY(model.layer(2).count() > 0);
        }
    }
};

QTEST_MAIN(BmpModuleTest)
#include "bmp_module_test.moc"
