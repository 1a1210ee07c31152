// The download's failures in the operator's language: under Korean every message is the
// designed text, byte for byte; under English it is English (no Hangul) and names the port or
// the folder the operator has to look at. Each failure is made by the virtual module's fault
// options or by the folder itself.
#include "images/flash_download.h"
#include "protocol/module_interface.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"
#include "testing/fake_line_clock.h"
#include "testing/ui_names.h"
#include "tests/app/bmp_page_fixture.h"
#include "translations/language.h"

#include <QRegularExpression>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

using bmptest::qpath;
using velno::Language;
using velno::download::Outcome;
using velno::fixture::TempDir;
using velno::fixture::writeFile;
using velno::sim::ModuleModel;
using velno::sim::PtyModuleHost;
using velno::sim::SimOptions;

namespace {

// What the English text has to name.
enum class Names { Port, Folder };

struct Case {
    const char* name;
    int images; // 320 x 240 pictures in the folder: one makes 38 pages
    std::function<void(SimOptions&)> fault;
    std::optional<Outcome> outcome; // nothing: the download never starts
    const char* korean;             // the designed text; "{folder}" stands for the folder's path
    const char* title;
    Names names;
    // The bytes the panel has sent when it starts the wait the fault keeps unanswered; once
    // they are out, the test moves the panel's clock onto its bound. kNoWait: the clock stays.
    int waitsAfter;
    bool removeFolder = false; // the folder is gone when Download is pressed
    bool cancel = false;       // Cancel once the first page has been written
};

constexpr int kNoWait = -1;
// The request (10 bytes), its page count, "ErasE" (7 bytes together), then 261 bytes a page:
// its 256 bytes and "WritE".
constexpr int kPageStart(int page) {
    return 17 + page * 261;
}

// clang-format off
const Case kCases[] = {
    {"no folder", 1, [](SimOptions&) {}, std::nullopt,
     "File Open Error :{folder}/BmpImage.Rom", "Error !", Names::Folder, kNoWait, true},
    {"empty folder", 0, [](SimOptions&) {}, Outcome::NoImages,
     "BMP파일이 없습니다.", "Error !", Names::Folder, kNoWait},
    {"too large", 11, [](SimOptions&) {}, Outcome::TooLarge,
     "다운로드할 수 있는 파일 사이즈를 초과하였습니다. 최대 102400 byte 까지 가능합니다. : ",
     "Error !", Names::Folder, kNoWait},
    {"no answer", 1, [](SimOptions& o) { o.noDownloadAnswer = true; }, Outcome::NoAnswer,
     "RS232C 접속이 안되있거나, 전원연결이 안되있거나, 이전버젼의 VELNO모듈입니다. 이전 버젼의 "
     "업그레이드는 본사에 문의하시기 바랍니다.", "Error !", Names::Port, 10},
    {"wrong answer", 1, [](SimOptions& o) { o.wrongAck = 0x4E; }, Outcome::OldModule,
     "이전버젼의 VELNO모듈입니다. 이전 버젼의 업그레이드는 본사에 문의하시기 바랍니다.",
     "Error !", Names::Port, kNoWait},
    {"no answer before a page", 1, [](SimOptions& o) { o.silentBeforePage = 2; },
     Outcome::CommunicationError,
     "RS232C 통신 에러입니다. 케이블 상태나 전원상태, PC의 통신설정 상태를 점검해 보십시요. ",
     "ERROR !", Names::Port, kPageStart(2)},
    {"cancelled", 1, [](SimOptions& o) { o.lateReadyPage = 1; o.lateReadyMs = 4000; },
     Outcome::Cancelled,
     "다운로드를 취소하였습니다. 전체 38 페이지 중 1 페이지를 보냈습니다. 모듈의 플래시 "
     "메모리에 있는 이미지는 완전하지 않습니다.", nullptr, Names::Port, kNoWait, false, true},
};
// clang-format on

const QRegularExpression kHangul(QStringLiteral("[\\x{1100}-\\x{11FF}\\x{3130}-\\x{318F}"
                                                "\\x{AC00}-\\x{D7A3}]"));

} // namespace

class DownloadLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { velno::useLanguage(Language::English); }

    void failureSpeaksTheOperatorsLanguage_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("korean");
        for (int i = 0; i < int(std::size(kCases)); ++i) {
            QTest::newRow(qPrintable(QStringLiteral("ko: ") + kCases[i].name)) << i << true;
            QTest::newRow(qPrintable(QStringLiteral("en: ") + kCases[i].name)) << i << false;
        }
    }
    void failureSpeaksTheOperatorsLanguage() {
        QFETCH(int, row);
        QFETCH(bool, korean);
        const Case& c = kCases[row];
        QVERIFY(velno::useLanguage(korean ? Language::Korean : Language::English));

        SimOptions options;
        c.fault(options);
        ModuleModel model;
        PtyModuleHost host(model, options);
        QVERIFY(host.createPty());
        // The panel's waits run on a clock the test moves: no row sits out a bound, and the
        // late ready byte of the cancelled row stays away until Cancel whatever the load.
        velno::FakeLineClock clock; // outlives the panel's line owner
        bmptest::BmpPanel p(host.portName());
        QVERIFY(p.exposed);
        p.line.setClock(&clock);
        // The request at once, as the rows hold the line's silence for no one.
        velno::LineBounds bounds = p.line.bounds();
        bounds.quiet = {};
        p.line.setBounds(bounds);
        int sent = 0;
        connect(&p.link, &velno::SerialLink::bytesSent, this,
                [&](const velno::Bytes& bytes) { sent += int(bytes.size()); });

        TempDir dir;
        const std::filesystem::path folder = dir / "pictures";
        std::filesystem::create_directory(folder);
        for (int i = 0; i < c.images; ++i)
            writeFile(folder / ("p" + std::to_string(10 + i) + ".bmp"),
                      bmptest::screenBmp(std::uint8_t(i + 1)));
        QVERIFY(p.page->setFolder(qpath(folder)));
        QVERIFY(QTest::qWaitFor([&] { return p.page->folderShown(); }, 10000));
        if (c.removeFolder)
            std::filesystem::remove_all(folder);

        std::optional<Outcome> outcome;
        connect(p.page, &velno::BmpPage::downloadFinished, this, [&](Outcome o) { outcome = o; });
        p.click(ui::downloadButton);
        if (c.waitsAfter != kNoWait) {
            QTRY_COMPARE(sent, c.waitsAfter);
            clock.advance(velno::module::kReplyBound);
        }
        if (c.cancel) {
            // Page 0 and its "WritE" are in; page 1 waits for its late ready byte.
            QTRY_VERIFY_WITH_TIMEOUT(host.bytesReceived() >= 17 + 261, 10000);
            p.click("cmdCancelDownload");
        }
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value() || !p.messages.empty(), 15000);

        QString text;
        if (c.cancel) {
            QTRY_VERIFY(outcome.has_value());
            QVERIFY(p.messages.empty());
            // The account goes to the status, after the build's lines.
            text = p.statusText().section(QStringLiteral("\r\n"), -1);
        } else {
            QTRY_COMPARE(p.messages.size(), std::size_t{1});
            text = QString::fromStdString(p.messages[0].text);
            QCOMPARE(QString::fromStdString(p.messages[0].title), QString::fromUtf8(c.title));
        }
        QCOMPARE(outcome, c.outcome);
        const QString folderName = qpath(folder);
        if (korean) {
            const QString designed =
                QString::fromUtf8(c.korean).replace(QLatin1String("{folder}"), folderName);
            QCOMPARE(text.toUtf8(), designed.toUtf8());
        } else {
            QVERIFY2(!text.contains(kHangul), qPrintable(text));
            const QString named = c.names == Names::Port ? host.portName() : folderName;
            QVERIFY2(text.contains(named), qPrintable(text + QStringLiteral(" / ") + named));
        }
    }
};

QTEST_MAIN(DownloadLanguageTest)
#include "download_language_test.moc"
