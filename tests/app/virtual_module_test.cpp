// The pages and the demonstrations against the virtual module: what the buttons send must draw
// on its screen. The module runs in this process on the far end of a pseudo-terminal.
#include "app/demo_runner.h"
#include "app/graphic_page.h"
#include "app/port_menu.h"
#include "app/script_run_controller.h"
#include "app/text_page.h"
#include "app/traffic_monitor_dock.h"
#include "demos/demo_run.h"
#include "demos/panel_random.h"
#include "images/image_rom_files.h"
#include "lcd/screen_image.h"
#include "script/script_steps.h"
#include "serial/baud_change_job.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "serial/step_runner.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"
#include "sim/qt_glyph_source.h"
#include "testing/bmp_fixture.h"
#include "testing/ui_names.h"
#include "tests/app/fresh_module_run.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>
#include <sstream>

using velno::DemoKind;
using velno::sim::ModuleModel;

// Drives the panel's pages, demos and scripts over a real serial link whose far end is a module
// model in this process, then judges them by the model's state. Bytes go from a page or runner
// through the shared line owner and link to the pseudo-terminal, where the host feeds them to the
// model. They arrive asynchronously, so a test first polls with QTRY for one effect and only then
// checks related ones directly.
class VirtualModuleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<velno::sim::QtGlyphSource> glyphs;
    // The order of these members is a chain of dependence: the model draws with the glyph source,
    // the host serves the model, and the line owner works on the link.
    std::unique_ptr<ModuleModel> model;
    std::unique_ptr<velno::sim::PtyModuleHost> host;
    std::unique_ptr<velno::SerialLink> link;
    std::unique_ptr<velno::LineOwner> line;

    // Layer 2 holds the graphics; the text layer is layer 1, so text printed there does not show
    // up here.
    bool graphicPixel(int x, int y) const { return model->layer(2).pixel(x, y); }

    // A missing button fails the test with its name, but QVERIFY2 returns only from this helper,
    // so the calling test runs on to its next check.
    void click(QWidget* page, const char* name) {
        auto* button = page->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    // Qt Test calls this before each test slot, so drawings, rate and flash contents never carry
    // over from one test to the next.
    void init() {
        glyphs = std::make_unique<velno::sim::QtGlyphSource>();
        model = std::make_unique<ModuleModel>(glyphs.get());
        host = std::make_unique<velno::sim::PtyModuleHost>(*model, velno::sim::SimOptions{});
        // The pseudo-terminal has to exist before the link can be opened on the name it gets.
        QVERIFY(host->createPty());
        link = std::make_unique<velno::SerialLink>();
        QVERIFY(link->open(host->portName()));
        line = std::make_unique<velno::LineOwner>(*link);
    }
    void cleanup() {
        // Released in the reverse of the order of creation, so that nothing outlives the object it
        // was built on.
        line.reset();
        link.reset();
        host.reset();
        model.reset();
        glyphs.reset();
    }

    void aGetIdWithoutAnswerOffersToFindTheModulesRate() {
        velno::TextPage page(*line);
        velno::PortMenu menu(*line);
        // The page only signals that a search is wanted; the menu carries it out and reports the
        // result through its message signal.
        QObject::connect(&page, &velno::TextPage::findRateWanted, &menu,
                         &velno::PortMenu::findRate);
        QSignalSpy messages(&menu, &velno::PortMenu::message);
        // A short reply time keeps the test quick, since both the first query and the searches run
        // into rates that stay silent.
        line->setBounds(velno::LineBounds::forReply(std::chrono::milliseconds(200)));
        // The module is told 115200; the PC side stays at 19200 and gets no answer.
        QVERIFY(line->send(velno::Bytes{0x1B, 0x52, 0x53, 0x08}));
        // The click must wait until the module has switched; a query arriving earlier would still
        // find both ends at 19200 and be answered.
        QTRY_COMPARE(host->moduleLine().baud, 115200);
        auto* shown = page.findChild<QLabel*>(QStringLiteral("Label55"));
        click(&page, "Command47");
        QMessageBox* offer = nullptr;
        // The box appears only once the query has timed out, so the lookup is repeated on each
        // poll and leaves its last result in offer.
        QTRY_VERIFY((offer = page.findChild<QMessageBox*>(QStringLiteral("findRateOffer"))) &&
                    offer->isVisible());
        QCOMPARE(shown->text(), velno::TextPage::noAnswerMark());
        offer->findChild<QPushButton*>(QStringLiteral("findRateButton"))->click();
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).toString(),
                 QStringLiteral("Find the module's rate: the module answers at 115200"));
        QCOMPARE(link->lineSettings().baud, 115200);
        click(&page, "Command47");
        QTRY_COMPARE(shown->text(), QStringLiteral("S"));

        // A module that reads nothing more answers at no rate: the port goes back to its own.
        velno::sim::SimOptions deaf;
        // The limit is set to the number of bytes already received, so the module ignores whatever
        // comes next.
        deaf.stopReadingAfter = static_cast<int>(host->bytesReceived());
        host->setOptions(deaf);
        QVERIFY(menu.findRate());
        // Eight rates are tried in turn without an answer, which is given more than the default
        // five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 2, 10000);
        QCOMPARE(messages.at(1).at(0).toString(),
                 QStringLiteral("Find the module's rate: no answer to GetID at 19200, 115200, "
                                "57600, 38400, 28800, 9600, 4800, 2400"));
        QCOMPARE(link->lineSettings().baud, 115200);
    }

    void graphicButtonsDrawOnTheModule() {
        velno::GraphicPage page(*line);
        click(&page, ui::lineButton); // LINE 30,10 - 300,200
        QTRY_VERIFY(graphicPixel(30, 10) && graphicPixel(300, 200));
        // The midpoint of the line: (30 + 300) / 2 = 165 and (10 + 200) / 2 = 105.
        QVERIFY(graphicPixel(165, 105));
        // This point is the centre of the box drawn next. The line passes x = 190 at about y =
        // 123, so the point is blank now and can later show that the box is not filled.
        QVERIFY(!graphicPixel(190, 110));

        click(&page, "Command25"); // BOX 90,40 - 290,180
        QTRY_VERIFY(graphicPixel(90, 40) && graphicPixel(290, 180));
        QVERIFY(graphicPixel(190, 40) && graphicPixel(90, 110));
        QVERIFY(!graphicPixel(190, 110)); // a box, not a filled one

        click(&page, "Command19"); // CIRCLE 150,100 radius 80
        // The circle's extremes lie one radius from its centre: 150 + 80 = 230 and 150 - 80 = 70
        // across, 100 - 80 = 20 and 100 + 80 = 180 down.
        QTRY_VERIFY(graphicPixel(230, 100) && graphicPixel(70, 100));
        QVERIFY(graphicPixel(150, 20) && graphicPixel(150, 180));
        // The earlier line crosses x = 150 at about y = 94, so it does not ink the centre.
        QVERIFY(!graphicPixel(150, 100));
    }

    void lineGraphicDemoDrawsItsLines() {
        velno::PanelRandom random;
        velno::DemoRunner runner(*line, random);
        QSignalSpy finished(&runner, &velno::DemoRunner::finished);
        QVERIFY(runner.start(DemoKind::LineGraphic));
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);

        // The same press from a fresh source: every line's two ends are on the screen.
        velno::PanelRandom reference;
        // This works only because a newly made PanelRandom repeats the same sequence: the run
        // yields again the packets the runner has sent, without sending them.
        velno::DemoRun run(DemoKind::LineGraphic, reference);
        int lines = 0;
        while (auto cycle = run.nextCycle()) {
            const velno::Bytes& p = cycle->packets.at(0);
            // Coordinates are 16-bit values, low byte first, starting at byte 3. Bytes 2C 01, for
            // example, give 0x2C + 0x01 * 256 = 300.
            const int x1 = p[3] | p[4] << 8, y1 = p[5] | p[6] << 8;
            const int x2 = p[7] | p[8] << 8, y2 = p[9] | p[10] << 8;
            // The runner can report its end before the module has drawn the last bytes, hence the
            // polling.
            QTRY_VERIFY(graphicPixel(x1, y1));
            QVERIFY(graphicPixel(x2, y2));
            ++lines;
        }
        // The exact count also keeps the loop from passing without having checked a line.
        QCOMPARE(lines, 201);
        QVERIFY(model->layer(2).count() > 5000);
    }

    void aSessionSavedAsAScriptDrawsTheSameScreenOnAFreshModule() {
        // The monitor must exist before the first click, because the saved script is expected to
        // begin with that line's drawing.
        velno::TrafficMonitorDock monitor(*link);
        monitor.setLineOwner(line.get());
        velno::GraphicPage page(*line);
        click(&page, ui::lineButton); // LINE 30,10 - 300,200
        QTRY_VERIFY(graphicPixel(300, 200));
        // The rate changes half-way: the module first, then the PC side.
        line->start(new velno::BaudChangeJob(5, QStringLiteral("38400,N,8,1")));
        // Both ends must be through: the job has released the line and the module itself runs at
        // the new rate. Drawing sooner could send bytes at a rate the module does not read.
        QTRY_VERIFY(!line->busy() && model->baudRate() == 38400);
        QCOMPARE(link->lineSettings().baud, 38400);
        click(&page, "Command25"); // BOX 90,40 - 290,180
        QTRY_VERIFY(graphicPixel(290, 180));
        // Typed by the operator: CIRCLE FILL at 60,200 radius 20, then text.
        QVERIFY(monitor.sendBytes(QStringLiteral("1B 43 46 3C 00 C8 00 14 00")));
        QTRY_VERIFY(graphicPixel(60, 200));
        // The monitor receives a backslash and a letter for each escape and turns them into 0D 0A
        // itself, as the saved bytes below show.
        QVERIFY(monitor.sendBytes(QStringLiteral("\"VELNO\\r\\n\"")));
        QTRY_VERIFY(model->layer(1).count() > 0); // the text layer

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("session.velno"));
        QVERIFY(monitor.saveAsScript(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(saved.readAll());
        QVERIFY2(script.startsWith(QStringLiteral("# Saved by the traffic monitor")),
                 qPrintable(script));
        QVERIFY2(script.contains(QStringLiteral("\n# Port: %1\n").arg(host->portName())),
                 qPrintable(script));
        QVERIFY2(script.contains(QStringLiteral("\nbaud 38400\n")), qPrintable(script));
        // What the operator typed is saved as raw bytes, even where it forms a drawing command;
        // the page's own line is saved as a readable LINE step.
        QVERIFY2(script.contains(QStringLiteral("\nbytes 1B 43 46 3C 00 C8 00 14 00\n")),
                 qPrintable(script));
        QVERIFY2(script.contains(QStringLiteral("\nbytes 56 45 4C 4E 4F 0D 0A\n")),
                 qPrintable(script));
        QVERIFY2(script.contains(QStringLiteral("\nLINE 30 10 300 200\n")), qPrintable(script));

        // A fresh module at the start-up rate, the script run on it as velno run does.
        FreshModuleRun fresh(glyphs.get());
        QVERIFY2(fresh.run(path), qPrintable(fresh.error));
        QCOMPARE(fresh.runner->outcome(), velno::RunOutcome::Done);
        QCOMPARE(fresh.runner->lineSettings().baud, 38400); // the PC side followed
        QCOMPARE(fresh.model.baudRate(), std::optional<int>(38400));
        const QImage recorded = velno::sim::screenshotImage(*model);
        QTRY_COMPARE(velno::sim::screenshotImage(fresh.model), recorded);
        // Guards the comparison above: two screens left blank would also be equal.
        QVERIFY(recorded != velno::sim::screenshotImage(ModuleModel(glyphs.get())));
    }

    // "Run script…" waits for a query's answer before the next step: a download after GetID or
    // Read Buffer Free takes its own acknowledgement and fills the flash.
    void aQueryThenADownloadRunFromTheScriptMenuFillsTheFlash() {
        for (const char* query : {"ID", "RF"}) {
            QTemporaryDir dir;
            const std::filesystem::path folder = dir.filePath(QStringLiteral("pics")).toStdString();
            std::filesystem::create_directory(folder);
            velno::fixture::writeFile(folder / "a.bmp", velno::fixture::makeBmp({32, 16, 1, 3}));
            // The expected flash contents are built from the same folder the script downloads.
            const velno::Bytes rom = velno::buildImageRomInFolder(folder).rom;
            const QString path = dir.filePath(QStringLiteral("s.velno"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The folder is named relative to the script, which is saved right beside it.
            file.write(QByteArray(query) + "\ndownload pics\n");
            file.close();

            QWidget pages;
            velno::ScriptRunController scripts(*line, &pages);
            QStringList messages;
            connect(&scripts, &velno::ScriptRunController::message, this,
                    [&](const QString& text) { messages << text; });
            QSignalSpy finished(&scripts, &velno::ScriptRunController::finished);
            QVERIFY(scripts.runScript(path));
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
            QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(messages.join(QLatin1Char('\n'))));
            const velno::Bytes& flash = model->flash().bytes();
            // Only the length of the ROM is compared; flash beyond it is not looked at.
            QVERIFY2(std::equal(rom.begin(), rom.end(), flash.begin()), query);
        }
    }

    void textDemoOneShowsHangul() {
        velno::PanelRandom random;
        velno::DemoRunner runner(*line, random);
        QVERIFY(runner.start(DemoKind::TextDemo1));
        runner.stop(); // the clear packet and the first cycle went out
        // Where and how large the first cycle printed, from a fresh source.
        velno::PanelRandom reference;
        velno::DemoRun run(DemoKind::TextDemo1, reference);
        const auto cycle = run.nextCycle();
        QVERIFY(cycle);
        // The first packet of the cycle sets the font, with the size code in byte 3; the second
        // sets the position, x in bytes 3 and 4 and y in bytes 5 and 6.
        const velno::Bytes& font = cycle->packets.at(0);
        const velno::Bytes& locate = cycle->packets.at(1);
        const int x = locate[3] | locate[4] << 8, y = locate[5] | locate[6] << 8;
        const auto size = velno::sim::fontSizeFromCode(font[3]);

        // The first syllable, from the same Korean font the module draws with.
        const velno::sim::Glyph a = glyphs->glyph(U'아', size);
        int inked = 0, inside = 0;
        for (int gy = 0; gy < a.height; ++gy)
            for (int gx = 0; gx < a.width; ++gx)
                if (a.at(gx, gy)) {
                    ++inked;
                    // Counts inked pixels off the outermost rows and columns. A font lacking the
                    // syllable may give an empty frame, which has ink only at its edge and so
                    // leaves this at zero.
                    inside += (gx > 0 && gy > 0 && gx < a.width - 1 && gy < a.height - 1);
                }
        QVERIFY2(inked > 0 && inside > 0, "the glyph is blank or a mere box");
        QTRY_VERIFY(model->layer(2).count() >= inked);
        // Only the glyph's inked pixels are required on the screen, shifted by the printed
        // position; its blank ones are not tested.
        for (int gy = 0; gy < a.height; ++gy)
            for (int gx = 0; gx < a.width; ++gx)
                if (a.at(gx, gy))
                    QVERIFY2(graphicPixel(x + gx, y + gy),
                             qPrintable(QStringLiteral("glyph pixel %1,%2").arg(gx).arg(gy)));
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(VirtualModuleTest)
#include "virtual_module_test.moc"
