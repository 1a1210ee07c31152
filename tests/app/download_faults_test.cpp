// Faults of the module and of the line during a flash download and the two queries, injected
// with the virtual module's fault options over a pseudo-terminal. The panel's deadlines run on a
// fake clock that the test moves. For every fault: the exchange ends with its outcome and message
// exactly when the wait that catches it runs out, and not a moment sooner; nothing reaches the
// module after the failure, the window is usable again, and once the fault is gone
// the next download succeeds and "BMP Print" draws the downloaded image (the next query gets its
// answer).
#include "images/flash_download.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"
#include "testing/download_messages.h"
#include "testing/fake_line_clock.h"
#include "testing/ui_names.h"
#include "tests/app/bmp_page_fixture.h"
#include "tests/app/pages_fixture.h"

#include <QApplication>
#include <QMessageBox>

#include <functional>
#include <optional>
#include <string>

using bmptest::Bytes;
using bmptest::qpath;
using velno::download::Outcome;
using velno::fixture::TempDir;
using velno::fixture::writeFile;
using velno::sim::ModuleModel;
using velno::sim::PtyModuleHost;
using velno::sim::SimOptions;

namespace {

using velno::testing::download_messages::kCommunication;
using velno::testing::download_messages::kNoAnswer;
using velno::testing::download_messages::kOldModule;

// The folder holds one 320 x 240 image: a record of 8 + 9600 bytes, so RomTotalSize 9608 and
// 38 pages. On the line the request, page count and "ErasE" are bytes 0..16, and page k with
// its "WritE" the 261 bytes from 17 + 261 k.
constexpr int kPages = 38;
constexpr int kPageStart2 = 17 + 2 * 261;
constexpr int kWholeExchange = 17 + kPages * 261;

// The panel's reply bound in these tests, on its fake clock; the erase bound stays as it is.
constexpr std::chrono::milliseconds kBound{800};
// The panel's bytes on the line when no wait is left to run out.
constexpr int kNoWait = -1;
// A module gives up a download whose line has been quiet this long; late-answer rows need more.
constexpr int kModuleGivesUpMs = 1000;

struct Fault {
    const char* name;
    std::function<void(SimOptions&)> set;
    Bytes staleInput; // unasked bytes waiting in the panel's input before the click
    Outcome outcome;
    const char* text; // the message box; nullptr for none ("Download Done !")
    const char* title;
    // The bytes the panel has sent when it starts the wait that the fault keeps unanswered:
    // once they are out, the test moves the panel's clock to just short of the bound (nothing
    // ends), then, for a failure, onto it (the failure comes). kNoWait: the clock stays.
    int waitsAfter;
    // What the module has received, and never more, once the panel has failed (the bytes the
    // panel wrote before the failure); the whole exchange for a download that succeeds.
    int bytesReceived;
    bool lineLost = false;   // the line is gone: the port has to be opened again
    bool lateAnswer = false; // the module's answer comes after the failure and stays unread
};

// Expected outcomes, decided here:
// - A ready byte up to the reply bound late is in time; one later than that fails the page.
// - Stray bytes are dropped: those waiting before the download (discarded before the request),
//   those that come with an answer (a read takes them all; only its first byte counts).
// - A duplicated ready byte that arrives in a read of its own cannot be told from the next one:
//   it releases the next page before the module has answered the last. The module reads its
//   line as a stream, so the pages stay in order and the download completes with the flash
//   right. The ready byte left over goes with the answer it arrives with (a read counts once)
//   or, after the end, with the discard at the start of the next download.
// - A byte lost inside a page: the module takes the first letter of "WritE" as the page's last
//   byte, refuses the page and sends no ready byte, so the page's wait runs out.
// - A module that stops reading: the page it does not read stays in the line, no ready byte
//   comes, the page's wait runs out; the panel's write does not block meanwhile.
// clang-format off
const Fault kFaults[] = {
    {"no answer to the request",
     [](SimOptions& o) { o.noDownloadAnswer = true; }, {},
     Outcome::NoAnswer, kNoAnswer, "Error !", 10, 10},
    {"wrong acknowledgement",
     [](SimOptions& o) { o.wrongAck = 0x4E; }, {},
     Outcome::OldModule, kOldModule, "Error !", kNoWait, 10},
    // The module itself waits 3 s for the next page, longer than it delays its answer. The
    // panel's clock stands just short of its bound while the answer is held back.
    {"ready byte late, just inside the bound",
     [](SimOptions& o) { o.lateReadyPage = 2; o.lateReadyMs = 300; o.downloadTimeoutMs = 3000; },
     {}, Outcome::Done, nullptr, nullptr, kPageStart2, kWholeExchange},
    {"ready byte late, just outside the bound",
     [](SimOptions& o) { o.lateReadyPage = 2; o.lateReadyMs = 1300; o.downloadTimeoutMs = 3000; },
     {}, Outcome::CommunicationError, kCommunication, "ERROR !", kPageStart2, kPageStart2,
     false, true},
    {"stray bytes after every answer",
     [](SimOptions& o) { o.garbageBytes = 3; }, {},
     Outcome::Done, nullptr, nullptr, kNoWait, kWholeExchange},
    {"duplicate ready byte",
     [](SimOptions& o) { o.duplicateReadyPage = 2; }, {},
     Outcome::Done, nullptr, nullptr, kNoWait, kWholeExchange},
    // Taken for answers, these would end the download as an old module.
    {"stale bytes in the input before the download",
     [](SimOptions&) {}, Bytes{0x4E, 0x06, 0x06},
     Outcome::Done, nullptr, nullptr, kNoWait, kWholeExchange},
    {"line vanishes while the panel waits",
     [](SimOptions& o) { o.vanishAtPage = 2; }, {},
     Outcome::LinkLost, kCommunication, "ERROR !", kNoWait, kPageStart2, true},
    {"line vanishes in the middle of a page",
     [](SimOptions& o) { o.vanishAfter = kPageStart2 + 128; }, {},
     Outcome::LinkLost, kCommunication, "ERROR !", kNoWait, kPageStart2 + 128, true},
    {"module stops reading",
     [](SimOptions& o) { o.stopReadingAfter = kPageStart2; }, {},
     Outcome::CommunicationError, kCommunication, "ERROR !", kPageStart2 + 261, kPageStart2 + 261},
    {"a byte of a page is lost",
     [](SimOptions& o) { o.dropByte = kPageStart2 + 100; }, {},
     Outcome::CommunicationError, kCommunication, "ERROR !", kPageStart2 + 261, kPageStart2 + 261},
};
// clang-format on

// Whether pixel (x, y) of a bottom-up one-bit BMP of the fixture is dark (a 0 bit).
bool darkInFile(const Bytes& file, int width, int height, int x, int y) {
    const int stride = (width + 31) / 32 * 4;
    const std::uint8_t byte = file[std::size_t(62 + (height - 1 - y) * stride + x / 8)];
    return (byte & (0x80 >> (x % 8))) == 0;
}

// A fault during GetID or Read Buffer Free, each shown in its label. Both wait for the reply
// bound. GetID takes input that was waiting before it, as the
// module's interface has it; Read Buffer Free discards it first.
struct QueryFault {
    const char* name;
    std::function<void(SimOptions&)> set;
    Bytes staleInput;
    const char* button;
    const char* shown;  // the label afterwards
    const char* status; // part of the page's status message; nullptr for none
    bool runsOut;       // the query's wait runs out: it ends when the clock reaches the bound
    bool lineLost = false;
};

const char* const kNoAnswerMark = "\u00D7";

// clang-format off
const QueryFault kQueryFaults[] = {
    {"GetID, stray bytes after the answer", [](SimOptions& o) { o.garbageBytes = 2; }, {},
     ui::getIdButton, "S", nullptr, false},
    {"GetID, stale bytes before the query", [](SimOptions&) {}, Bytes{0x58, 0x59},
     ui::getIdButton, "Y", nullptr, false},
    {"GetID, module stops reading", [](SimOptions& o) { o.stopReadingAfter = 0; }, {},
     ui::getIdButton, kNoAnswerMark, "GetID: the module did not answer within 0.8 s", true},
    {"GetID, line vanishes", [](SimOptions& o) { o.vanishAfter = 1; }, {},
     ui::getIdButton, kNoAnswerMark, "GetID: no answer, the port failed", false, true},
    {"Read Buffer Free, stray bytes after the answer", [](SimOptions& o) { o.garbageBytes = 2; },
     {}, ui::readBufferFreeButton, " 1024", nullptr, false},
    // Taken for the answer, these would show 1541.
    {"Read Buffer Free, stale bytes before the query", [](SimOptions&) {}, Bytes{0x05, 0x06},
     ui::readBufferFreeButton, " 1024", nullptr, false},
    {"Read Buffer Free, module stops reading", [](SimOptions& o) { o.stopReadingAfter = 0; }, {},
     ui::readBufferFreeButton, "0", "Read Buffer Free: the module did not answer", true},
    {"Read Buffer Free, line vanishes", [](SimOptions& o) { o.vanishAfter = 1; }, {},
     ui::readBufferFreeButton, "0", "Read Buffer Free: the module did not answer", false, true},
};
// clang-format on

// The sending controls of the window: the BMP page's buttons and the screen panel's.
const char* const kSenders[] = {ui::directPrintButton, ui::downloadButton, ui::bmpPrintButton,
                                ui::clearScreenButton, ui::backlightCheck};

} // namespace

class DownloadFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void faultEndsInItsOutcomeAndTheNextDownloadSucceeds_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kFaults)); ++i)
            QTest::newRow(kFaults[i].name) << i;
    }
    void faultEndsInItsOutcomeAndTheNextDownloadSucceeds() {
        QFETCH(int, row);
        const Fault& fault = kFaults[row];

        SimOptions options;
        options.downloadTimeoutMs = kModuleGivesUpMs;
        fault.set(options);
        ModuleModel model;
        std::vector<std::string> commands;
        model.setCommandLog([&](const std::string& line) { commands.push_back(line); });
        PtyModuleHost host(model, options);
        QVERIFY(host.createPty());
        velno::FakeLineClock clock; // outlives the panel's line owner
        bmptest::BmpPanel p(host.portName());
        QVERIFY(p.exposed);
        p.line.setClock(&clock);
        p.line.setBounds(velno::LineBounds{kBound, velno::module::kEraseBound, {}});
        int sent = 0;
        connect(&p.link, &velno::SerialLink::bytesSent, this,
                [&](const Bytes& bytes) { sent += int(bytes.size()); });

        TempDir dir;
        const Bytes picture = bmptest::screenBmp(std::uint8_t(row + 1));
        writeFile(dir / "picture.bmp", picture);
        QVERIFY(p.page->setFolder(qpath(dir.path())));

        std::optional<Outcome> outcome;
        std::uint64_t receivedAtEnd = 0;
        connect(p.page, &velno::BmpPage::downloadFinished, this, [&](Outcome o) {
            outcome = o;
            receivedAtEnd = host.bytesReceived();
        });

        if (!fault.staleInput.empty()) {
            host.sendUnasked(fault.staleInput);
            QTRY_COMPARE(p.link.bytesWaiting(), qint64(fault.staleInput.size()));
        }
        p.click(ui::downloadButton);
        if (fault.waitsAfter != kNoWait) {
            // The panel waits for what the fault holds back: short of the bound nothing ends.
            QTRY_COMPARE(sent, fault.waitsAfter);
            clock.advance(kBound - std::chrono::milliseconds(1));
            QCoreApplication::processEvents();
            QVERIFY(!outcome.has_value());
            if (fault.outcome != Outcome::Done)
                clock.advance(std::chrono::milliseconds(1));
        }
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 15000);

        // Its outcome and message.
        QCOMPARE(*outcome, fault.outcome);
        if (fault.text) {
            QCOMPARE(p.messages.size(), std::size_t{1});
            QCOMPARE(QString::fromStdString(p.messages[0].text), QString::fromUtf8(fault.text));
            QCOMPARE(QString::fromStdString(p.messages[0].title), QString::fromUtf8(fault.title));
            QVERIFY(!p.statusText().contains("Download Done !"));
        } else {
            QVERIFY(p.messages.empty());
            QVERIFY(p.statusText().endsWith("Download Done !"));
        }

        // The window is usable again; the bar full after a download done, empty after a fault.
        auto* bar = p.bar("gagStatus");
        QCOMPARE(bar->value(), *outcome == velno::download::Outcome::Done ? bar->maximum() : 0);
        for (const char* name : kSenders)
            QVERIFY2(p.find(name)->isEnabled(), name);
        QVERIFY(!p.find("cmdCancelDownload")->isEnabled());

        // Nothing reaches the module after the failure, also when its late answer comes in.
        // The module gives up its half-done download once the line stays quiet.
        QVERIFY(receivedAtEnd <= std::uint64_t(fault.bytesReceived));
        QTRY_VERIFY_WITH_TIMEOUT(!model.downloadInProgress(), 5000);
        if (fault.lateAnswer)
            QCOMPARE(p.link.bytesWaiting(), qint64{1});
        if (fault.lineLost) {
            QVERIFY(!p.link.isOpen());
            // A closed port writes nothing more; the host reads what is left in the line now.
            QCoreApplication::processEvents();
            QCOMPARE(host.bytesReceived(), std::uint64_t(fault.bytesReceived));
        }
        // Clearing the fault lets a module that had stopped reading take what waited in the
        // line: only what the panel wrote before it failed.
        host.setOptions(SimOptions{});
        const QString downloadPort = p.link.portName();
        if (fault.lineLost) {
            // The operator opens the port again on a new line.
            QVERIFY(host.createPty());
            QVERIFY(p.link.open(host.portName()));
        } else {
            QTRY_COMPARE(host.bytesReceived(), std::uint64_t(fault.bytesReceived));
            // The panel is idle: one more turn of the event loop brings nothing further.
            QCoreApplication::processEvents();
            QCOMPARE(host.bytesReceived(), std::uint64_t(fault.bytesReceived));
        }
        QCOMPARE(p.messages.size(), std::size_t(fault.text ? 1 : 0));

        // "BMP Print" goes out and is understood. After a download that stopped past the erase
        // on this port, the flash is incomplete and the page asks first.
        const std::uint64_t beforePrint = host.bytesReceived();
        commands.clear();
        p.click(ui::bmpPrintButton);
        // A new line under the old name is taken for the same module.
        const bool incomplete =
            fault.outcome != Outcome::Done && fault.outcome != Outcome::NoAnswer &&
            fault.outcome != Outcome::OldModule && p.link.portName() == downloadPort;
        QMessageBox* question = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w);
                box && box->isVisible() && box->objectName() == "bmpPrintQuestion")
                question = box;
        QCOMPARE(question != nullptr, incomplete);
        if (question)
            question->button(QMessageBox::Yes)->click();
        QTRY_COMPARE(host.bytesReceived(), beforePrint + 9);
        QTRY_VERIFY(std::find(commands.begin(), commands.end(), "BP 50 50 0 2") != commands.end());

        // The next download succeeds and fills the flash with the image ROM, zeros after its
        // end up to the last page's end.
        p.messages.clear();
        outcome.reset();
        p.click(ui::downloadButton);
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 15000);
        QCOMPARE(*outcome, Outcome::Done);
        QVERIFY(p.messages.empty());
        QVERIFY(p.statusText().endsWith("Download Done !"));
        QTRY_COMPARE(model.pagesWritten(), kPages);
        const Bytes rom = velno::fixture::readFile(dir / "BmpImage.Rom");
        QCOMPARE(rom.size(), std::size_t{9612});
        const Bytes& flash = model.flash().bytes();
        QVERIFY(std::equal(rom.begin(), rom.end(), flash.begin()));
        QVERIFY(std::all_of(flash.begin() + std::ptrdiff_t(rom.size()),
                            flash.begin() + kPages * 256, [](std::uint8_t b) { return b == 0; }));

        // "BMP Print" 0 draws the image.
        p.click(ui::clearScreenButton); // Clear Screen, all layers
        p.setText(ui::bmpPrintX, "0");
        p.setText(ui::bmpPrintY, "0");
        p.setText(ui::bmpPrintNumber, "0");
        p.click(ui::bmpPrintButton);
        int dark = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                dark += darkInFile(picture, 320, 240, x, y) ? 1 : 0;
        QVERIFY(dark > 0);
        QTRY_COMPARE(model.layer(2).count(), dark);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                QVERIFY(model.layer(2).pixel(x, y) == darkInFile(picture, 320, 240, x, y));
    }

    void queryFaultEndsWithinItsWaitAndTheNextQueryIsAnswered_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kQueryFaults)); ++i)
            QTest::newRow(kQueryFaults[i].name) << i;
    }
    void queryFaultEndsWithinItsWaitAndTheNextQueryIsAnswered() {
        QFETCH(int, row);
        const QueryFault& fault = kQueryFaults[row];
        const bool getId = QByteArray(fault.button) == ui::getIdButton;
        const QString label = getId ? ui::idLabel : ui::freeBufferLabel;

        SimOptions options;
        fault.set(options);
        ModuleModel model;
        PtyModuleHost host(model, options);
        QVERIFY(host.createPty());
        velno::FakeLineClock clock; // outlives the panel's line owner
        PagesPanel p(host.portName());
        QVERIFY(p.exposed);
        p.line.setClock(&clock);
        p.line.setBounds(velno::LineBounds{kBound, velno::module::kEraseBound, {}});
        int sent = 0;
        connect(&p.link, &velno::SerialLink::bytesSent, this,
                [&](const Bytes& bytes) { sent += int(bytes.size()); });
        QStringList statuses;
        for (velno::PageBase* page :
             {static_cast<velno::PageBase*>(p.text), static_cast<velno::PageBase*>(p.system)})
            connect(page, &velno::PageBase::statusMessage, this,
                    [&](const QString& text) { statuses << text; });

        if (!fault.staleInput.empty()) {
            host.sendUnasked(fault.staleInput);
            QTRY_COMPARE(p.link.bytesWaiting(), qint64(fault.staleInput.size()));
        }
        p.click(fault.button);
        if (fault.runsOut) {
            // The query is out and unanswered: short of the bound it still waits.
            QTRY_COMPARE(sent, 3);
            clock.advance(kBound - std::chrono::milliseconds(1));
            QCoreApplication::processEvents();
            QVERIFY(!p.find(fault.button)->isEnabled());
            QVERIFY2(statuses.isEmpty(), qPrintable(statuses.join('|')));
            clock.advance(std::chrono::milliseconds(1));
        }
        QTRY_VERIFY(p.find(fault.button)->isEnabled());
        QTRY_COMPARE(p.find<QLabel>(label)->text(), QString::fromUtf8(fault.shown));
        // A fault's message, or the answer as it came, stray bytes and all.
        const QString answered = getId ? "GetID: " : "Read Buffer Free: ";
        if (fault.status) {
            QCOMPARE(statuses, QStringList{QString::fromUtf8(fault.status)});
        } else {
            QCOMPARE(statuses.size(), 1);
            QVERIFY2(statuses.first().startsWith(answered), qPrintable(statuses.first()));
        }

        // Nothing but the query went out; a module that had stopped reading takes it once the
        // fault is cleared, and its late answer waits in the input.
        const std::uint64_t taken = fault.lineLost ? 1 : options.stopReadingAfter == 0 ? 0 : 3;
        QTRY_COMPARE(host.bytesReceived(), taken);
        QCoreApplication::processEvents();
        QCOMPARE(host.bytesReceived(), taken);
        host.setOptions(SimOptions{});
        if (fault.lineLost) {
            QVERIFY(!p.link.isOpen());
            QVERIFY(host.createPty());
            QVERIFY(p.link.open(host.portName()));
        } else if (fault.status) {
            QTRY_COMPARE(p.link.bytesWaiting(), qint64(getId ? 3 : 2));
        }
        QCOMPARE(host.bytesReceived(), std::uint64_t(fault.lineLost ? 0 : 3));

        // The next query gets its answer.
        p.click(ui::clearScreenButton); // the screen panel's Clear Screen: the window is live
        QTRY_COMPARE(host.bytesReceived(), std::uint64_t(fault.lineLost ? 4 : 7));
        statuses.clear();
        p.find<QLabel>(label)->clear();
        p.click(fault.button);
        QTRY_COMPARE(p.find<QLabel>(label)->text(), QString(getId ? "S" : " 1024"));
        QCOMPARE(statuses.size(), 1);
        QVERIFY2(statuses.first().startsWith(answered), qPrintable(statuses.first()));
    }
};

QTEST_MAIN(DownloadFaultsTest)
#include "download_faults_test.moc"
