// velno building image ROMs and flashing them, its failures, its progress and several ports.
#include "tests/tools/velno/velno_cli_case.h"

namespace velno {
namespace {

using namespace clitest;
using clitest::ImageFolder; // not velno::ImageFolder

// Runs velno's download command as a child process against modules played inside the test, and
// checks the bytes on the line, the exit code, the messages and the progress. Most tests use a
// FakeModule, which sends scripted answers once given numbers of bytes have arrived; the last one
// uses VirtualModules, whose flash can be compared with the ROM. A download goes in a fixed order:
// a 10-byte request answered by "K", a page count with "ErasE" answered by a ready byte, then
// pages of 256 bytes plus "WritE", each answered by a ready byte. The scripts stop at a chosen
// point of that order to bring about a failure.
TEST(VelnoDownload, SendsTheImageRomByteForByteToAScriptedModule) {
    ImageFolder images;
    ASSERT_EQ(images.rom.size(), 8u + 64u + 4u);
    // The module: "K" after the request, a ready byte after "ErasE" and after the page.
    FakeModule line;
    // The counts are running totals of what the module has read: 10 for the request, 17 with the
    // two count bytes and the five of "ErasE", 17 + 256 + 5 = 278 with the page and its "WritE".
    line.after(10, text("K")).after(17, hex("01")).after(17 + 256 + 5, hex("01"));
    Velno velno(on(line, {"--timeout", "10000", "download", images.path()}));
    EXPECT_EQ(toHex(line.next(10, 10s)), "1B 45 56 61 70 7A 65 61 74 64");
    // The page count comes first, low byte first: 01 00 is one page. The five bytes after it spell
    // "ErasE".
    EXPECT_EQ(toHex(line.next(7)), "01 00 45 72 61 73 45");
    const Bytes page = line.next(256 + 5);
    // The last page is filled up with zeros to 256 bytes; 57 72 69 74 45 spells "WritE".
    EXPECT_EQ(toHex(page), toHex(images.page()) + " 57 72 69 74 45");
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    // 48h is 72, the record of 8 + 64 bytes; the 4 further bytes of the ROM are not part of the
    // total shown.
    EXPECT_EQ(velno.out.substr(0, 32), "a.bmp Add..\nTotal Size : 48h\n1/1");
    EXPECT_NE(velno.out.find(" pages 100%"), std::string::npos) << velno.out;
    EXPECT_EQ(velno.out.substr(velno.out.size() - 16), "Download Done !\n");
    EXPECT_EQ(toHex(line.drain(10ms)), "");
    // The folder's image ROM, written once the port had opened.
    EXPECT_EQ(toHex(fixture::readFile(images.dir.path() / "BmpImage.Rom")), toHex(images.rom));
}

TEST(VelnoDownload, APortThatCannotBeOpenedLeavesTheFolderAsItWas) {
    TempDir dir;
    fixture::writeFile(dir.path() / "a.bmp", fixture::makeBmp({32, 16, 1, 3}));
    const auto rom = dir.path() / "BmpImage.Rom";
    // The round without an older file has to come first: the second round leaves its file behind,
    // and the check that none exists would then fail.
    for (const bool before : {false, true}) {
        if (before)
            fixture::writeFile(rom, text("an older image ROM"));
        // Two ways to fail: the first path does not exist, the second can be opened but is no
        // terminal.
        for (const QString& port : {QString("/nonexistent/ttyX"), QString("/dev/null")}) {
            Velno velno({"--port", port, "download", QString::fromStdString(dir.path().string())});
            EXPECT_EQ(velno.finish(), 3) << velno.err;
            // rfind with position 0 matches only at the very start, so this is a "starts with"
            // test; the reason that follows the port is left open.
            EXPECT_EQ(velno.err.rfind("velno: " + port.toStdString() + ": ", 0), 0u) << velno.err;
            if (before)
                EXPECT_EQ(fixture::readFile(rom), text("an older image ROM"));
            else
                EXPECT_FALSE(std::filesystem::exists(rom));
        }
    }
}

TEST(VelnoDownload, NamesAWhiteFirstPictureBeforeThePortIsOpened) {
    TempDir dir;
    fixture::writeFile(dir.path() / "b.bmp", fixture::makeBmp({32, 16, 1, 3}));
    // The last value makes this the picture whose white is 0. b.bmp goes without it, and the check
    // below wants the line on w.bmp first and the port's error straight after it, so b.bmp must
    // bring no warning.
    fixture::writeFile(dir.path() / "w.bmp", fixture::makeBmp({32, 16, 1, 3, true}));
    Velno velno(
        {"--port", "/nonexistent/ttyX", "download", QString::fromStdString(dir.path().string())});
    // The warning does not end the run: velno goes on to the port, and the exit code is the one
    // for a port that cannot be opened.
    EXPECT_EQ(velno.finish(), 3) << velno.err;
    EXPECT_EQ(velno.err.rfind("velno: w.bmp: white is 0: BMP Print will show it inverted\n"
                              "velno: /nonexistent/ttyX: ",
                              0),
              0u)
        << velno.err;
}

TEST(VelnoDownload, EachFailureEndsWithThePanelsMessageAndNothingAfterIt) {
    ImageFolder images;
    struct Failure {
        const char* name;
        std::function<void(FakeModule&)> script; // the module's part until it fails
        std::size_t read;                        // what it reads by then
        const char* message;
        int exitCode;
    };
    const Failure failures[] = {
        {"no answer to the request", [](FakeModule&) {}, 10, kNoAnswer, 1},
        {"an old module", [](FakeModule& l) { l.after(10, text("X")); }, 10, kOldModule, 1},
        // The answer of an earlier query, come after the request: named by its bytes.
        {"a late answer", [](FakeModule& l) { l.after(10, text("VS1")); }, 10,
         "다운로드 요청에 대한 응답이 'K'가 아닙니다. 앞선 질의의 응답이 늦게 왔거나 통신 상태가 "
         "좋지 않습니다. 플래시 메모리는 지우지 않았습니다. 받은 바이트: 56 53 31",
         1},
        {"no ready byte after ErasE", [](FakeModule& l) { l.after(10, text("K")); }, 17,
         kCommunication, 1},
    };
    for (const Failure& f : failures) {
        FakeModule line;
        f.script(line);
        Velno velno(on(line, {"--language", "ko", "--timeout", "100", "download", images.path()}));
        EXPECT_EQ(line.next(f.read).size(), f.read) << f.name;
        EXPECT_EQ(velno.finish(), f.exitCode) << f.name;
        EXPECT_EQ(velno.err, "velno: " + line.slavePath() + ": " + f.message + "\n") << f.name;
        EXPECT_EQ(toHex(line.drain(10ms)), "") << f.name;
    }
    // Refused before anything is sent.
    TempDir empty;
    FakeModule line;
    Velno velno(
        on(line, {"--language", "ko", "download", QString::fromStdString(empty.path().string())}));
    EXPECT_EQ(velno.finish(), 2);
    EXPECT_EQ(velno.err, std::string("velno: ") + line.slavePath() + ": BMP파일이 없습니다.\n");
    EXPECT_EQ(toHex(line.drain(10ms)), "");
}

// The download's failures in the operator's language, chosen with --language or found in LANG:
// under Korean the designed text byte for byte, under English an English text (no Hangul) that
// names the port or the folder.
TEST(VelnoDownload, FailuresSpeakTheOperatorsLanguage) {
    TempDir dir;
    const auto folder = [&](const char* name) { return dir.path() / name; };
    std::filesystem::create_directory(folder("empty"));
    std::filesystem::create_directory(folder("large"));
    for (int i = 0; i < 11; ++i) // 11 x 9608 bytes of records: more than 102400
        fixture::writeFile(folder("large") / ("p" + std::to_string(10 + i) + ".bmp"),
                           fixture::makeBmp({320, 240, 1, std::uint8_t(i + 1)}));
    // The same pictures built into a file, as velno-rom build writes it whatever its size.
    std::filesystem::create_directory(folder("big"));
    for (int i = 0; i < 11; ++i)
        fixture::writeFile(folder("big") / ("p" + std::to_string(10 + i) + ".bmp"),
                           fixture::makeBmp({320, 240, 1, std::uint8_t(i + 1)}));
    buildImageRomInFolder(folder("big"));
    ASSERT_GT(std::filesystem::file_size(folder("big") / "BmpImage.Rom"), 102404u);
    std::filesystem::create_directory(folder("one"));
    fixture::writeFile(folder("one") / "a.bmp", fixture::makeBmp({32, 16, 1, 3}));
    std::filesystem::create_directory(folder("two pages")); // 8 + 320 bytes of record
    fixture::writeFile(folder("two pages") / "wide.bmp", fixture::makeBmp({320, 8, 1, 5}));

    struct Failure {
        const char* name;
        const char* folder;
        std::function<void(FakeModule&)> module; // its part until it fails
        std::size_t read;                        // what it reads by then
        bool stop;                               // velno is stopped once it has read that
        int exitCode;
        bool namesPort;               // the English text names the port, else the folder
        bool beforePort;              // told before any port: "download: " instead of the port
        const char* korean;           // the designed text; "{folder}" stands for the folder's path
        const char* within = nullptr; // the English text names the wait in force, or the answer
    };
    // clang-format off
    const Failure failures[] = {
        {"no folder", "missing", [](FakeModule&) {}, 0, false, 2, false, true,
         "파일을 찾을 수 없습니다. : {folder}"},
        {"empty folder", "empty", [](FakeModule&) {}, 0, false, 2, false, false,
         "BMP파일이 없습니다."},
        {"too large", "large", [](FakeModule&) {}, 0, false, 2, false, false,
         "다운로드할 수 있는 파일 사이즈를 초과하였습니다. 최대 102400 byte 까지 가능합니다. : "},
        {"too large, a built file", "big/BmpImage.Rom", [](FakeModule&) {}, 0, false, 2, false,
         true,
         "다운로드할 수 있는 파일 사이즈를 초과하였습니다. 최대 102400 byte 까지 가능합니다. : "},
        {"no answer", "one", [](FakeModule&) {}, 10, false, 1, true, false,
         "RS232C 접속이 안되있거나, 전원연결이 안되있거나, 이전버젼의 VELNO모듈입니다. 이전 "
         "버젼의 업그레이드는 본사에 문의하시기 바랍니다.", "within 100 ms"},
        {"wrong answer", "one", [](FakeModule& l) { l.after(10, text("X")); }, 10, false, 1, true,
         false, "이전버젼의 VELNO모듈입니다. 이전 버젼의 업그레이드는 본사에 문의하시기 바랍니다."},
        {"a late answer", "one", [](FakeModule& l) { l.after(10, text("VS1")); }, 10, false, 1,
         true, false,
         "다운로드 요청에 대한 응답이 'K'가 아닙니다. 앞선 질의의 응답이 늦게 왔거나 통신 상태가 "
         "좋지 않습니다. 플래시 메모리는 지우지 않았습니다. 받은 바이트: 56 53 31",
         "with 56 53 31 instead"}, // the English text names the bytes that came
        {"no answer before a page", "one", [](FakeModule& l) { l.after(10, text("K")); }, 17,
         false, 1, true, false,
         "RS232C 통신 에러입니다. 케이블 상태나 전원상태, PC의 통신설정 상태를 점검해 보십시요. ",
         "within 500 ms"}, // the first page waits for the erase: five times the reply bound
        {"cancelled", "two pages",
         [](FakeModule& l) { l.after(10, text("K")).after(17, hex("01")); }, 17 + 261, true, 143,
         true, false,
         "다운로드를 취소하였습니다. 전체 2 페이지 중 1 페이지를 보냈습니다. 모듈의 플래시 "
         "메모리에 있는 이미지는 완전하지 않습니다."},
    };
    // clang-format on
    const struct {
        const char* name;
        QStringList option;
        QString lang;
        bool korean;
    } languages[] = {
        {"--language ko", {"--language", "ko"}, "en_US.UTF-8", true},
        {"--language en", {"--language=en"}, "ko_KR.UTF-8", false},
        {"LANG=ko_KR.UTF-8", {}, "ko_KR.UTF-8", true},
        {"LANG=en_US.UTF-8", {}, "en_US.UTF-8", false},
    };
    const QRegularExpression hangul(QStringLiteral("[\\x{1100}-\\x{11FF}\\x{3130}-\\x{318F}"
                                                   "\\x{AC00}-\\x{D7A3}]"));
    for (const auto& language : languages) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(language.name) + ", " + f.name);
            const std::string path = folder(f.folder).string();
            FakeModule line;
            f.module(line);
            Velno velno(
                on(line, language.option + QStringList{"--timeout", f.stop ? "10000" : "100",
                                                       "download", QString::fromStdString(path)}),
                language.lang);
            if (f.read > 0) {
                EXPECT_EQ(line.next(f.read, 10s).size(), f.read);
            }
            if (f.stop)
                velno.process.terminate(); // what Ctrl-C does as well
            EXPECT_EQ(velno.finish(), f.exitCode) << velno.err;
            EXPECT_EQ(toHex(line.drain(10ms)), "");
            const std::string where = f.beforePort ? "download" : line.port().toStdString();
            if (language.korean) {
                QString designed = QString::fromUtf8(f.korean);
                designed.replace(QLatin1String("{folder}"), QString::fromStdString(path));
                EXPECT_EQ(velno.err, "velno: " + where + ": " + designed.toStdString() + "\n");
            } else {
                const QString err = QString::fromStdString(velno.err);
                EXPECT_FALSE(err.contains(hangul)) << velno.err;
                EXPECT_EQ(velno.err.rfind("velno: " + where + ": ", 0), 0u) << velno.err;
                const std::string named = f.namesPort ? line.port().toStdString() : path;
                // Named in the text itself, not only in the prefix.
                EXPECT_NE(velno.err.find(named, ("velno: " + where + ": ").size()),
                          std::string::npos)
                    << velno.err;
                if (f.within) {
                    EXPECT_NE(velno.err.find(f.within), std::string::npos) << velno.err;
                }
            }
        }
    }
}

TEST(VelnoDownload, StoppedBetweenTwoPagesItTellsHowManyReachedTheModule) {
    TempDir dir;
    // 8 + 320 bytes of record: two pages.
    fixture::writeFile(dir.path() / "wide.bmp", fixture::makeBmp({320, 8, 1, 5}));
    FakeModule line;
    line.after(10, text("K")).after(17, hex("01"));
    Velno velno(on(line, {"--language", "ko", "--timeout", "10000", "download",
                          QString::fromStdString(dir.path().string())}));
    EXPECT_EQ(line.next(10, 10s).size(), 10u);
    EXPECT_EQ(toHex(line.next(7)), "02 00 45 72 61 73 45");
    EXPECT_EQ(line.next(261).size(), 261u);
    velno.process.terminate(); // what Ctrl-C does as well
    EXPECT_EQ(velno.finish(), 128 + SIGTERM);
    EXPECT_EQ(velno.err, "velno: " + line.slavePath() +
                             ": 다운로드를 취소하였습니다. 전체 2 페이지 중 1 페이지를 "
                             "보냈습니다. 모듈의 플래시 메모리에 있는 이미지는 완전하지 "
                             "않습니다.\n");
    EXPECT_EQ(toHex(line.drain(10ms)), "");
}

TEST(VelnoDownload, ProgressAgainstALineThatDoesNotPaceShowsNoRateAndNoTimeLeft) {
    TempDir dir;
    // 8 + 640 bytes of record: three pages.
    fixture::writeFile(dir.path() / "wide.bmp", fixture::makeBmp({320, 16, 1, 5}));
    FakeModule line;
    line.after(10, text("K"))
        .after(17, hex("01"))
        .after(17 + 261, hex("01"))
        .after(17 + 2 * 261, hex("01"))
        .after(17 + 3 * 261, hex("01"));
    // A pseudo-terminal takes the pages as fast as they come, whatever rate is set: a few
    // milliseconds measure neither a rate nor the time left (see DownloadPace for both).
    Velno velno(on(line, {"--baud", "2400", "--timeout", "10000", "download",
                          QString::fromStdString(dir.path().string())}));
    EXPECT_EQ(line.next(10 + 7 + 3 * 261, 10s).size(), 10u + 7 + 3 * 261);
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    const std::vector<std::string> lines = squeezedLines(velno.out);
    for (const char* shown : {"1/3 pages 33%", "2/3 pages 66%", "3/3 pages 100%"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), shown), lines.end()) << shown << " in:\n"
                                                                             << velno.out;
    EXPECT_EQ(velno.out.find("kB/s"), std::string::npos) << velno.out;
    EXPECT_EQ(velno.out.find(" left"), std::string::npos) << velno.out;
}

TEST(VelnoDownload, FlashesSeveralVirtualModulesAtOnceAndOneFailingPortStopsNoOther) {
    ImageFolder images;
    VirtualModule a, b, c;
    sim::SimOptions mute;
    mute.noDownloadAnswer = true;
    VirtualModule silent(mute);
    Velno velno({"--language", "ko", "--timeout", "500", "--port", a.port(), "--port", b.port(),
                 "--port", c.port(), "--port", silent.port(), "download", images.path()});
    EXPECT_EQ(velno.finish(), 1) << velno.err;
    EXPECT_TRUE(a.flashHolds(images.rom));
    EXPECT_TRUE(b.flashHolds(images.rom));
    EXPECT_TRUE(c.flashHolds(images.rom));
    EXPECT_EQ(velno.err, "velno: " + silent.port().toStdString() + ": " + kNoAnswer + "\n");
    for (const VirtualModule* m : {&a, &b, &c})
        EXPECT_NE(velno.out.find("\n" + m->port().toStdString() + "  완료  "), std::string::npos)
            << velno.out;
    EXPECT_NE(velno.out.find("\n" + silent.port().toStdString() + "  실패 (1): " + kNoAnswer),
              std::string::npos)
        << velno.out;
    // The progress in the chosen language too: the folder's image ROM is one page, gone too
    // soon to measure a rate or a time left.
    const std::string last = a.port().toStdString() + ": 1/1 페이지 100%\n";
    EXPECT_NE(velno.out.find(last), std::string::npos) << velno.out;
}

} // namespace
} // namespace velno

namespace velno {
namespace {

using namespace clitest;

struct FastCase {
    const char* what;
    std::function<void(sim::SimOptions&)> set;
    int exitCode;
    bool flashed;
    const char* said; // in the output or the errors
    std::vector<std::string> told;
    int moduleRateAfter;
};

// download --fast: the module is told 115200 and the PC side follows, GetID checks it, the pages
// go at 115200, and both go back to the starting rate whatever the download's outcome.
TEST(VelnoDownload, FastSwitchesBothEndsTo115200AndBackWhateverTheOutcome) {
    const TempDir dir;
    // 8 + 320 x 8 bytes of records: three pages.
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
        fixture::writeFile(dir.path() / name, fixture::makeBmp({320, 16, 1, 5}));
    const FastCase cases[] = {
        {"a module that follows", [](sim::SimOptions&) {}, 0, true, "", {"RS 8", "RS 3"}, 19200},
        {"a module that keeps its rate",
         [](sim::SimOptions& o) { o.keepRate = true; },
         0,
         true,
         "The module did not answer at 115200: the download runs at 19200",
         {"RS 8"},
         19200},
        // A module left inside a broken download takes the rate packet for page bytes.
        {"a download that fails",
         [](sim::SimOptions& o) { o.silentBeforePage = 2; },
         1,
         false,
         "did not ask for the next page within 500 ms. Check the cable, the module's power and "
         "the port's settings.; the module did not answer at 19200 after the download: it may "
         "stay at 115200",
         {"RS 8"},
         115200},
    };
    for (const FastCase& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimOptions options;
        c.set(options);
        VirtualModule module(options);
        std::vector<std::string> log;
        module.model.setCommandLog([&log](const std::string& line) { log.push_back(line); });
        Velno velno({"--port", module.port(), "--timeout", "500", "download", "--fast",
                     QString::fromStdString(dir.path().string())});
        EXPECT_EQ(velno.finish(), c.exitCode) << velno.err;
        EXPECT_EQ(module.model.pagesWritten() == module.model.pageCount(), c.flashed);
        EXPECT_NE((velno.out + velno.err).find(c.said), std::string::npos)
            << velno.out << velno.err;
        // Told 115200 first and the starting 19200 after the download.
        std::vector<std::string> told;
        for (const std::string& line : log)
            if (line.rfind("RS ", 0) == 0)
                told.push_back(line);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(module.host->moduleLine().baud, c.moduleRateAfter);
    }
}

// Stopped between two pages, the module still waits for the next page and takes the rate packet
// for page bytes: the run says where the module may be.
TEST(VelnoDownload, FastStoppedMidwaySaysTheModuleMayStayAt115200) {
    const TempDir dir;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
        fixture::writeFile(dir.path() / name, fixture::makeBmp({320, 16, 1, 5}));
    sim::SimOptions options;
    options.pageTimeMs = 100; // long enough to stop it between two pages
    VirtualModule module(options);
    Velno velno({"--port", module.port(), "--timeout", "2000", "download", "--fast",
                 QString::fromStdString(dir.path().string())});
    while (module.model.pagesWritten() < 1 && velno.process.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    velno.process.terminate();                // what Ctrl-C does as well
    EXPECT_EQ(velno.finish(), 128 + SIGTERM); // a stop by a signal, not a failed exchange
    EXPECT_NE(velno.err.find("; the module did not answer at 19200 after the download: it may "
                             "stay at 115200\n"),
              std::string::npos)
        << velno.err;
    EXPECT_LT(module.model.pagesWritten(), module.model.pageCount());
}

} // namespace
} // namespace velno
