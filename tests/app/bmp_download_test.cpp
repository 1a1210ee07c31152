// The flash download as the BMP page runs it, against a scripted module on a pseudo-terminal:
// the exchange byte for byte, the progress bar, every ending, and the window meanwhile.
#include "app/background_pool.h"
#include "app/port_menu.h"
#include "images/flash_download.h"
#include "images/mono_bmp.h"
#include "tests/app/bmp_page_fixture.h"
#include "testing/download_messages.h"
#include "testing/ui_names.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

using bmptest::Bytes;
using bmptest::cat;
using bmptest::hex;
using bmptest::qpath;
using velno::fixture::TempDir;
using velno::fixture::writeFile;
using velno::testing::FakeModule;
namespace download_messages = velno::testing::download_messages;
namespace fs = std::filesystem;

Q_DECLARE_METATYPE(velno::testing::FakeModule::Download)

namespace {

const char* const kRequest = "1B 45 56 61 70 7A 65 61 74 64";
const char* const kErase = "45 72 61 73 45";
const char* const kWrite = "57 72 69 74 45";

// What the panel sends for `pages` pages of `rom`: the request, the page count, "ErasE", then
// every page (zeros past the end of the file) and its "WritE".
Bytes exchange(const Bytes& rom, const char* count, int pages) {
    using velno::fixture::hex;
    Bytes out = cat({hex(kRequest), hex(count), hex(kErase)});
    for (int k = 0; k < pages; ++k) {
        Bytes page(256, 0);
        for (std::size_t i = 0; i < 256 && std::size_t(k) * 256 + i < rom.size(); ++i)
            page[i] = rom[std::size_t(k) * 256 + i];
        out = cat({out, page, hex(kWrite)});
    }
    return out;
}

// The sending controls of the window: the BMP page's buttons and the screen panel's.
const char* const kSenders[] = {ui::directPrintButton, ui::downloadButton, ui::bmpPrintButton,
                                ui::clearScreenButton, ui::backlightCheck};

// Holds one read of the download's builds: the read of the file of this name that comes after
// `skip` others of it waits until the test releases it; every other read goes through at once.
struct HeldBuild {
    std::string held;
    int skip = 0;
    QSemaphore gate;
    std::atomic_int seen{0};
    std::atomic_bool waiting{false};
    std::atomic_bool released{false}; // the held read has returned
};

// Two 8 × 1 images: their ROM is two records of 8 + 4 bytes, each starting with the offset of
// the next in 16-bit words, and the end marker.
const Bytes kFirst = velno::fixture::makeBmp({8, 1, 1, 0x5A});
const Bytes kSecond = velno::fixture::makeBmp({8, 1, 1, 0xC3});
Bytes twoImageRom() {
    using velno::fixture::hex;
    using velno::fixture::slice;
    return cat({hex("06 00 00 00 08 00 01 00"), slice(kFirst, 62, 66),
                hex("0C 00 00 00 08 00 01 00"), slice(kSecond, 62, 66), hex("FF FF FF FF")});
}

} // namespace

class BmpDownloadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeModule> peer;
    std::unique_ptr<bmptest::BmpPanel> p;
    std::unique_ptr<TempDir> dir;
    std::vector<int> barValues;
    std::vector<std::shared_ptr<HeldBuild>> held;

    void useFolder(const std::vector<std::pair<std::string, Bytes>>& files) {
        for (const auto& [name, bytes] : files)
            writeFile(*dir / name, bytes);
        QVERIFY(p->page->setFolder(qpath(dir->path())));
    }

    // Opens a folder of a.bmp (kFirst) and b.bmp (kSecond) and waits until it is listed.
    void useTwoImages(const fs::path& folder) {
        writeFile(folder / "a.bmp", kFirst);
        writeFile(folder / "b.bmp", kSecond);
        QVERIFY(p->page->setFolder(qpath(folder)));
        QVERIFY(QTest::qWaitFor([&] { return p->page->folderShown(); }, 10000));
    }

    // Holds the read of `name` that comes after `skip` others of it.
    std::shared_ptr<HeldBuild> holdBuildAt(const std::string& name, int skip = 0) {
        // Held reads occupy threads; previews, folder reads and a newer build need others.
        velno::backgroundPool().setMaxThreadCount(
            std::max(5, velno::backgroundPool().maxThreadCount()));
        auto hold = std::make_shared<HeldBuild>();
        hold->held = name;
        hold->skip = skip;
        held.push_back(hold);
        p->page->setFileReader([holds = held](const fs::path& path) {
            for (const auto& h : holds)
                if (path.filename() == h->held && h->seen++ == h->skip) {
                    h->waiting = true;
                    h->gate.acquire();
                    h->released = true;
                }
            return velno::readFileHead(path);
        });
        return hold;
    }

    // Every control of the BMP page and whether it is enabled, by name (or class and place).
    QStringList enabledStates() const {
        QStringList out;
        for (QWidget* w : p->page->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) ||
                                 qobject_cast<QAbstractSlider*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QAbstractItemView*>(w) ||
                                 qobject_cast<QComboBox*>(w) || qobject_cast<QGroupBox*>(w);
            if (!control)
                continue;
            out << QStringLiteral("%1 %2 @%3,%4: %5")
                       .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        }
        out.sort();
        return out;
    }

    // A screen reader's "Press" on the entry of `menu` whose name starts with `text`.
    static bool pressMenuEntry(QMenu* menu, const QString& text) {
        emit menu->aboutToShow(); // the Port menu lists the ports as it opens
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
        if (!iface)
            return false;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* entry = iface->child(i);
            if (entry && entry->text(QAccessible::Name).startsWith(text) &&
                entry->actionInterface()) {
                entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                return true;
            }
        }
        return false;
    }

    static QMessageBox* shownBox() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box;
        return nullptr;
    }

    // After any ending: bar at 0, every sending control usable again, Cancel off.
    void checkWindowIsBack() {
        QCOMPARE(p->bar("gagStatus")->value(), 0);
        for (const char* name : kSenders)
            QVERIFY2(p->find(name)->isEnabled(), name);
        QVERIFY(!p->find("cmdCancelDownload")->isEnabled());
    }

private slots:
    void init() {
        peer = std::make_unique<FakeModule>();
        QVERIFY(peer->ok());
        p = std::make_unique<bmptest::BmpPanel>(peer->port());
        QVERIFY(p->exposed);
        dir = std::make_unique<TempDir>();
        barValues.clear();
        connect(p->bar("gagStatus"), &QProgressBar::valueChanged, this,
                [this](int v) { barValues.push_back(v); });
    }
    void cleanup() {
        // Never leave a build waiting after the test, whatever it ended with.
        for (const auto& hold : held)
            hold->gate.release(1000);
        held.clear();
        p.reset();
        peer.reset();
        dir.reset();
    }

    void completeDownloadSendsEveryPage_data() {
        QTest::addColumn<int>("images");
        QTest::addColumn<QByteArray>("ack");
        QTest::newRow("one small image, one page") << 1 << QByteArray("K");
        QTest::newRow("two screen images, 76 pages") << 2 << QByteArray("K");
        QTest::newRow("acknowledgement K with more bytes") << 1 << QByteArray("KXY");
    }
    void completeDownloadSendsEveryPage() {
        QFETCH(int, images);
        QFETCH(QByteArray, ack);
        const Bytes small = velno::fixture::makeBmp({16, 16, 1, 9});
        if (images == 1)
            useFolder({{"s.bmp", small}});
        else
            useFolder({{"a.bmp", bmptest::screenBmp(1)}, {"b.bmp", bmptest::screenBmp(2)}});
        peer->answerDownload({Bytes(ack.begin(), ack.end())});
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        QVERIFY(p->messages.empty());

        const Bytes rom = velno::fixture::readFile(*dir / "BmpImage.Rom");
        if (images == 1) {
            // 64 pixel bytes: a record of 72, NextWordOffset 36, then the end marker.
            QCOMPARE(hex(rom), hex(cat({velno::fixture::hex("24 00 00 00 10 00 10 00"),
                                        velno::fixture::slice(small, 62, 126),
                                        velno::fixture::hex("FF FF FF FF")})));
            QCOMPARE(hex(peer->received()), hex(exchange(rom, "01 00", 1)));
            QCOMPARE(p->bar("gagStatus")->maximum(), 18);
        } else {
            QCOMPARE(rom.size(), std::size_t{19220});
            QCOMPARE(hex(velno::fixture::slice(rom, 0, 8)), QString("C4 12 00 00 40 01 F0 00"));
            QCOMPARE(hex(velno::fixture::slice(rom, 19216, 19220)), QString("FF FF FF FF"));
            QCOMPARE(peer->received().size(), std::size_t{17 + 76 * 261});
            QCOMPARE(hex(velno::fixture::slice(peer->received(), 10, 17)),
                     QString("4C 00 45 72 61 73 45"));
            QCOMPARE(hex(peer->received()), hex(exchange(rom, "4C 00", 76)));
            // The bar's maximum is 19216 / 4; it stops one short and goes back to 0.
            QCOMPARE(p->bar("gagStatus")->maximum(), 4804);
            QCOMPARE(*std::max_element(barValues.begin(), barValues.end()), 4803);
        }
        // A ready byte after "ErasE", after every page, and the last one after the last page.
        QCOMPARE(peer->timesAnswered({FakeModule::kReady}), images == 1 ? 2 : 77);
        QVERIFY(p->statusText().endsWith("Total Size : " + QString(images == 1 ? "48" : "4B10") +
                                         "h\r\nDownload Done !"));
        QCOMPARE(barValues.back(), 0);
        QCOMPARE(
            p->find<QLabel>("lblProgress")->text(),
            QString(images == 1 ? "Done: page 1 of 1 written" : "Done: page 76 of 76 written"));
        checkWindowIsBack();
        QCOMPARE(hex(peer->quietFor(100)), QString());
    }

    void downloadThatFailsShowsItsMessageAndStops_data() {
        QTest::addColumn<FakeModule::Download>("script");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("pagesSent"); // -1: the request alone

        FakeModule::Download none;
        none.ack = {};
        QTest::newRow("no answer to the request")
            << none << QString::fromUtf8(download_messages::kNoAnswer) << "Error !" << -1;
        FakeModule::Download wrong;
        wrong.ack = {0x4E};
        QTest::newRow("wrong acknowledgement")
            << wrong << QString::fromUtf8(download_messages::kOldModule) << "Error !" << -1;
        const QString communication = QString::fromUtf8(download_messages::kCommunication);
        FakeModule::Download silent;
        silent.silentBefore = 3;
        QTest::newRow("silence before a middle page") << silent << communication << "ERROR !" << 3;
        FakeModule::Download silentErase;
        silentErase.silentBefore = 0;
        QTest::newRow("no ready byte after the erase")
            << silentErase << communication << "ERROR !" << 0;
        FakeModule::Download vanish;
        vanish.vanishInPage = 2;
        QTest::newRow("far end vanishes mid-page") << vanish << communication << "ERROR !" << 2;
    }
    void downloadThatFailsShowsItsMessageAndStops() {
        QFETCH(FakeModule::Download, script);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, pagesSent);
        useFolder({{"a.bmp", bmptest::screenBmp(1)}, {"b.bmp", bmptest::screenBmp(2)}});
        peer->answerDownload(script);
        p->click(ui::downloadButton);
        // The reply waits are bounded: 2 s for the request and for a page, 10 s after the erase.
        QVERIFY(p->waitForDownloadEnd(15000));

        QCOMPARE(p->messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(p->messages[0].text), text);
        QCOMPARE(QString::fromStdString(p->messages[0].title), title);
        QVERIFY(!p->statusText().contains("Download Done !"));
        checkWindowIsBack();

        if (script.vanishInPage >= 0) {
            // The port is closed and the panel does not hang; it reported the loss once.
            QVERIFY(peer->vanished());
            QVERIFY(!p->link.isOpen());
            // A closed port reports nothing more; what the loss left queued is handled now.
            QCoreApplication::processEvents();
            QCOMPARE(p->messages.size(), std::size_t{1});
            return;
        }
        const Bytes rom = velno::fixture::readFile(*dir / "BmpImage.Rom");
        const Bytes expected =
            pagesSent < 0 ? velno::fixture::hex(kRequest) : exchange(rom, "4C 00", pagesSent);
        QCOMPARE(hex(peer->received()), hex(expected));
        // Nothing more goes out, also when a late answer comes in.
        peer->send({FakeModule::kReady});
        QCOMPARE(hex(peer->quietFor(150)), QString());
        QVERIFY(p->link.isOpen());
    }

    void cancelStopsBetweenPagesWhileTheWindowStaysLive() {
        useFolder({{"a.bmp", bmptest::screenBmp(1)}, {"b.bmp", bmptest::screenBmp(2)}});
        FakeModule::Download hold;
        hold.holdBefore = 3;
        peer->answerDownload(hold);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        p->click(ui::downloadButton);
        QVERIFY(QTest::qWaitFor([&] { return peer->holding(); }, 5000));
        const int ticksAtHolding = ticks;
        QTRY_VERIFY(ticks >= ticksAtHolding + 5);

        // Mid-download: the window handles events, only Cancel and Exit can be used.
        QVERIFY(p->page->downloadRunning());
        QVERIFY(ticks >= 5);
        for (const char* name : kSenders)
            QVERIFY2(!p->find(name)->isEnabled(), name);
        QVERIFY(p->find("cmdCancelDownload")->isEnabled());
        QVERIFY(p->find(ui::exitButton)->isEnabled());
        QVERIFY(p->bar("gagStatus")->value() > 0);
        // Beside the bar, how far it is; the focus waits on Cancel, not in a field.
        QVERIFY2(p->find<QLabel>("lblProgress")->text().startsWith("page 3 of 76, 3%, about "),
                 qPrintable(p->find<QLabel>("lblProgress")->text()));
        QCOMPARE(p->window.focusWidget(), p->find("cmdCancelDownload"));

        p->click("cmdCancelDownload");
        // The end is told from the event loop, after the click has returned.
        QTRY_VERIFY(!p->page->downloadRunning());
        QVERIFY(p->messages.empty());
        QVERIFY(p->statusText().endsWith(
            QString::fromUtf8("Total Size : 4B10h\r\n다운로드를 취소하였습니다. 전체 76 페이지 중 "
                              "3 페이지를 보냈습니다. 모듈의 플래시 메모리에 있는 이미지는 "
                              "완전하지 않습니다.")));
        QCOMPARE(p->find<QLabel>("lblProgress")->text(), QString("Cancelled after page 3 of 76"));
        checkWindowIsBack();

        // The module's late ready byte releases nothing.
        peer->release();
        QCOMPARE(hex(peer->quietFor(150)), QString());
        const Bytes rom = velno::fixture::readFile(*dir / "BmpImage.Rom");
        QCOMPARE(hex(peer->received()), hex(exchange(rom, "4C 00", 3)));

        // The next click repeats the whole exchange from the request.
        peer->startOver(); // the line is counted anew
        peer->answerDownload({});
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd());
        QCOMPARE(hex(peer->received()), hex(exchange(rom, "4C 00", 76)));
        QVERIFY(p->statusText().endsWith("Download Done !"));
    }

    void moduleThatAnswersAtOnceFromItsOwnThread() {
        // A module that is as quick as the line allows: its ready byte may arrive while the
        // panel is still busy right after writing "ErasE"; it must not be thrown away. The race
        // is narrow, so several downloads run back to back.
        constexpr int kRounds = 40;
        useFolder({{"a.bmp", velno::fixture::makeBmp({16, 16, 1, 1})}});
        // The fake's own thread reads the line instead: each round is the request, the page
        // count and "ErasE", and one page with its "WritE".
        peer.reset();
        FakeModule module(FakeModule::Reader::OwnThread);
        QVERIFY(module.ok());
        QVERIFY(p->line.reopen(module.port()));
        constexpr std::size_t kRound = FakeModule::kEraseEnd + FakeModule::kPageWithWrite;
        for (std::size_t round = 0; round < std::size_t(kRounds); ++round) {
            module.after(round * kRound + 10, {'K'})
                .after(round * kRound + 17, {FakeModule::kReady})
                .after(round * kRound + kRound, {FakeModule::kReady});
        }
        const auto roundsDone = [&] { return module.timesAnswered({FakeModule::kReady}) / 2; };
        for (int round = 0; round < kRounds && p->messages.empty(); ++round) {
            QTRY_COMPARE_WITH_TIMEOUT(roundsDone(), round, 5000);
            p->click(ui::downloadButton);
            QVERIFY(p->waitForDownloadEnd(15000));
        }
        QVERIFY(p->messages.empty());
        QTRY_COMPARE_WITH_TIMEOUT(roundsDone(), kRounds, 5000);
        QVERIFY(p->statusText().endsWith("Download Done !"));
    }

    // The build runs away from the GUI thread: the window answers, the controls are locked as
    // during the download and nothing goes out until the build has ended; then its download
    // starts from what it wrote.
    void downloadStartsOnceItsBuildHasEndedWhileTheWindowAnswers() {
        useTwoImages(dir->path());
        const std::shared_ptr<HeldBuild> hold = holdBuildAt("b.bmp");
        peer->answerDownload({});
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        p->click(ui::downloadButton);
        QVERIFY(QTest::qWaitFor([&] { return hold->waiting.load(); }, 5000));
        const int ticksAtHold = ticks;
        QVERIFY(QTest::qWaitFor([&] { return ticks >= ticksAtHold + 3; }, 5000));

        QVERIFY(p->page->building());
        QVERIFY(p->page->downloadRunning());
        for (const char* name : {ui::directPrintButton, ui::downloadButton, ui::bmpPrintButton,
                                 "cmdImportPictures", "Drive1", "Dir1", "File1"})
            QVERIFY2(!p->find(name)->isEnabled(), name);
        QVERIFY(p->find("cmdCancelDownload")->isEnabled());
        QCOMPARE(p->window.focusWidget(), p->find("cmdCancelDownload"));
        // How far it is, beside the bar: a.bmp read, b.bmp held.
        QTRY_COMPARE(p->find<QLabel>("lblProgress")->text(), QString("Building: file 1 of 2"));
        QVERIFY(!fs::exists(*dir / "BmpImage.Rom"));
        QCOMPARE(hex(peer->received()), QString());

        hold->gate.release();
        QVERIFY(p->waitForDownloadEnd());
        QVERIFY(p->messages.empty());
        const Bytes rom = velno::fixture::readFile(*dir / "BmpImage.Rom");
        QCOMPARE(hex(rom), hex(twoImageRom()));
        QCOMPARE(hex(peer->received()), hex(exchange(rom, "01 00", 1)));
        QCOMPARE(p->statusText(),
                 QString("a.bmp Add..\r\nb.bmp Add..\r\nTotal Size : 18h\r\nDownload Done !"));
        QCOMPARE(p->find<QLabel>("lblProgress")->text(), QString("Done: page 1 of 1 written"));
        checkWindowIsBack();
        QVERIFY(p->find("File1")->isEnabled());
    }

    // Cancel, or another folder chosen, while the build runs: the build is dropped at once and
    // writes nothing; when it ends late, while a newer build runs, nothing goes out for it.
    void buildCancelledOrLeftSendsNothingEvenWhenItEndsLate_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("progress");
        QTest::newRow("Cancel") << true << "Cancelled: nothing sent";
        QTest::newRow("another folder") << false << "Nothing sent: another folder was chosen";
    }
    void buildCancelledOrLeftSendsNothingEvenWhenItEndsLate() {
        QFETCH(bool, cancel);
        QFETCH(QString, progress);
        useTwoImages(dir->path());
        const QString statusBefore = p->statusText();
        // The first build waits in b.bmp, the second in a.bmp (the first read it already).
        const std::shared_ptr<HeldBuild> first = holdBuildAt("b.bmp");
        const std::shared_ptr<HeldBuild> second = holdBuildAt("a.bmp", 1);
        peer->answerDownload({});
        p->click(ui::downloadButton);
        QVERIFY(QTest::qWaitFor([&] { return first->waiting.load(); }, 5000));

        TempDir other;
        if (cancel)
            p->click("cmdCancelDownload");
        else
            useTwoImages(other.path());
        QVERIFY(!p->page->building());
        QVERIFY(!p->page->downloadRunning());
        QCOMPARE(p->find<QLabel>("lblProgress")->text(), progress);
        QCOMPARE(p->statusText(), statusBefore);
        checkWindowIsBack();
        QVERIFY(p->find("File1")->isEnabled());

        // A newer Download of the folder shown now; the dropped build ends while it runs.
        const fs::path shown = cancel ? dir->path() : other.path();
        p->click(ui::downloadButton);
        QVERIFY(QTest::qWaitFor([&] { return second->waiting.load(); }, 5000));
        first->gate.release();
        QVERIFY(QTest::qWaitFor(
            [&] { return first->released && velno::backgroundPool().activeThreadCount() == 1; },
            5000));
        QCOMPARE(hex(peer->quietFor(100)), QString());
        QVERIFY(p->page->building());
        QVERIFY(!fs::exists(dir->path() / "BmpImage.Rom"));
        QVERIFY(!fs::exists(other.path() / "BmpImage.Rom"));
        QCOMPARE(p->statusText(), statusBefore);
        QVERIFY(p->messages.empty());

        // The newer build alone is written and sent.
        second->gate.release();
        QVERIFY(p->waitForDownloadEnd());
        QVERIFY(p->messages.empty());
        const Bytes sent = exchange(twoImageRom(), "01 00", 1);
        QCOMPARE(hex(peer->received()), hex(sent));
        QCOMPARE(hex(velno::fixture::readFile(shown / "BmpImage.Rom")), hex(twoImageRom()));
        QVERIFY(p->statusText().endsWith("Total Size : 18h\r\nDownload Done !"));
        QCOMPARE(hex(peer->quietFor(100)), QString());
        checkWindowIsBack();
    }

    // A download that ends at its start (nothing in the folder; a ROM over the module's limit),
    // pressed twice: the box tells why, and every control of the page is exactly as it was.
    void aDownloadEndedAtItsStartLeavesEveryControlAsItWas_data() {
        QTest::addColumn<int>("images");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty folder") << 0 << QString::fromUtf8(velno::kNoImagesText);
        QTest::newRow("ROM over the limit") << 11 << QString::fromUtf8(velno::kTooLargeText);
    }
    void aDownloadEndedAtItsStartLeavesEveryControlAsItWas() {
        QFETCH(int, images);
        QFETCH(QString, text);
        for (int i = 0; i < images; ++i)
            writeFile(*dir / ("p" + std::to_string(10 + i) + ".bmp"), bmptest::screenBmp(i));
        QVERIFY(p->page->setFolder(qpath(dir->path())));
        QVERIFY(QTest::qWaitFor([&] { return p->page->folderShown(); }, 10000));
        const QStringList before = enabledStates();
        for (int press = 1; press <= 2; ++press) {
            p->click(ui::downloadButton);
            QTRY_COMPARE(p->messages.size(), std::size_t(press));
            QCOMPARE(QString::fromStdString(p->messages.back().text), text);
            QTRY_VERIFY(!p->page->downloadRunning() && !p->line.busy());
            QTRY_COMPARE(enabledStates(), before);
        }
        QCOMPARE(hex(peer->quietFor(50)), QString());
    }

    // Choosing a port in the Port menu, or Exit, while a download runs, driven as a screen
    // reader drives them: the action returns at once, without a box inside it; the download's
    // box follows, and the page is usable afterwards.
    void portSwitchAndExitDuringADownloadReturnAtOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("another port") << QStringLiteral("another port");
        QTest::newRow("the same port again") << QStringLiteral("the same port");
        QTest::newRow("Exit") << QStringLiteral("Exit");
    }
    void portSwitchAndExitDuringADownloadReturnAtOnce() {
        QFETCH(QString, action);
        p->page->setPresenter({}); // the real box
        FakeModule other;
        QVERIFY(other.ok());
        p->panel.portMenu->setVirtualModulePort(other.port());
        useTwoImages(dir->path());
        FakeModule::Download download;
        download.holdBefore = 0; // the module keeps the download waiting after "ErasE"
        peer->answerDownload(download);
        p->click(ui::downloadButton);
        QVERIFY(peer->waitFor(FakeModule::kEraseEnd));
        QTRY_VERIFY(peer->holding());
        QVERIFY(p->page->downloadRunning());

        // A box run inside the action would keep it from returning: it is closed and told.
        bool inAction = false;
        bool boxInsideAction = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && inAction) {
                boxInsideAction = true;
                modal->close();
            }
        });
        closer.start(10);
        inAction = true;
        if (action == QLatin1String("Exit")) {
            QAccessibleInterface* exit =
                QAccessible::queryAccessibleInterface(p->find(ui::exitButton));
            QVERIFY(exit && exit->actionInterface());
            exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            const QString entry = action == QLatin1String("another port")
                                      ? QStringLiteral("Virtual module (")
                                      : p->link.portName();
            QVERIFY(pressMenuEntry(p->panel.portMenu, entry));
        }
        if (action == QLatin1String("Exit")) {
            // The button's press clicks it a moment later; no box meanwhile or afterwards. The
            // window is gone, the download ended without another byte.
            QTRY_VERIFY(!p->window.isVisible());
            inAction = false;
            QVERIFY(!boxInsideAction);
            QTRY_VERIFY(!p->page->downloadRunning());
            QVERIFY(!p->link.isOpen());
            QCOMPARE(hex(peer->quietFor(50)), QString());
            QVERIFY(!shownBox());
            return;
        }
        inAction = false;
        QVERIFY(!boxInsideAction);
        QVERIFY(!shownBox()); // not yet: the end is told from the event loop
        QTRY_VERIFY(shownBox());
        QMessageBox* box = shownBox();
        QCOMPARE(box->text(), QString::fromUtf8(velno::kCommunicationErrorText));
        QVERIFY(!p->page->downloadRunning());
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!shownBox());
        checkWindowIsBack();
        // The page sends on the port now open.
        FakeModule& now = action == QLatin1String("another port") ? other : *peer;
        now.startOver();
        p->click(ui::bmpPrintButton);
        QCOMPARE(hex(now.next(9)), QStringLiteral("1B 42 50 32 00 32 00 00 02"));
    }

    void closedPortEndsWithTheCommunicationMessage() {
        useFolder({{"a.bmp", velno::fixture::makeBmp({16, 16, 1, 1})}});
        p->link.close();
        p->click(ui::downloadButton);
        QVERIFY(p->waitForDownloadEnd(1000));
        QCOMPARE(p->messages.size(), std::size_t{1});
        QCOMPARE(p->messages[0].title, std::string("ERROR !"));
        checkWindowIsBack();
    }
};

QTEST_MAIN(BmpDownloadTest)
#include "bmp_download_test.moc"
