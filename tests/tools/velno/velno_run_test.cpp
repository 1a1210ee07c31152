// velno running command scripts, from a file or standard input, on one port or several.
#include "tests/tools/velno/velno_cli_case.h"

namespace velno {
namespace {

using namespace clitest;
using clitest::ImageFolder; // not velno::ImageFolder

TEST(VelnoRun, AScriptFromStandardInputRunsAsAFileDoes) {
    const struct {
        // The last script opens with one comment line of exactly 16 MiB, and the six bytes after
        // it take it over the bound. Its content is valid, so only the size can be the reason for
        // the refusal.
        std::string script;
        int status;
        const char* sent;
        std::string err; // its start
    } cases[] = {
        {"CL 0\nLINE 30 10 300 200\n", 0, "1B 43 4C 00 1B 4C 49 1E 00 0A 00 2C 01 C8 00", ""},
        {"CL 0\nLINE 1 2\n", 2, "",
         "(standard input):2:9: LINE: expected X2, a whole number from 0 to 32767\n"},
        // Bounded as a script file is.
        {std::string(16 * 1024 * 1024, '#') + "\nCL 0\n", 2, "",
         "velno: (standard input): too large for a command script (more than 16 MiB)\n"},
    };
    for (const auto& c : cases) {
        FakeModule line;
        Velno velno(on(line, {"run", "-"}));
        velno.process.write(c.script.data(), static_cast<qint64>(c.script.size()));
        // A script on standard input ends where the input ends. Without closing the channel velno
        // would go on waiting for more, and finish() with it.
        velno.process.closeWriteChannel();
        EXPECT_EQ(velno.finish(), c.status) << velno.err;
        EXPECT_EQ(velno.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(toHex(line.drain(10ms)), c.sent);
    }
}

// A stop by a signal ends the script with no further byte, with the shell's status for the
// signal: never 1, which says the module did not answer.
TEST(VelnoRun, ASignalEndsTheRunningScriptWithNoFurtherByteAndItsOwnStatus) {
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        TempDir dir;
        const auto script = dir.path() / "long.velno";
        fixture::writeFile(script, text("CL 0\nwait 60s\nCL 1\n"));
        FakeModule line;
        Velno velno(on(line, {"run", QString::fromStdString(script.string())}));
        EXPECT_EQ(toHex(line.next(4, 10s)), "1B 43 4C 00");
        ASSERT_EQ(::kill(static_cast<pid_t>(velno.process.processId()), c.signal), 0);
        EXPECT_EQ(velno.finish(), c.status) << velno.err;
        EXPECT_EQ(toHex(line.drain(10ms)), "");
    }
}

TEST(VelnoRun, AScriptWithAnErrorOnLineThreeSendsNothing) {
    TempDir dir;
    const auto script = dir.path() / "bench.velno";
    // The first two lines are valid and would send bytes if steps ran as they were read. That none
    // go out shows the whole script is checked before the first step.
    fixture::writeFile(script, text("CL 0\nLINE 30 10 300 200\nLINE 1 2\n"));
    FakeModule line;
    Velno velno(on(line, {"run", QString::fromStdString(script.string())}));
    EXPECT_EQ(velno.finish(), 2);
    EXPECT_EQ(velno.err,
              script.string() + ":3:9: LINE: expected X2, a whole number from 0 to 32767\n");
    EXPECT_EQ(toHex(line.drain(10ms)), "");
}

TEST(VelnoRun, RecordedTrafficSavedAsAScriptIsSentAgainByteForByte) {
    // What the panel wrote in a session, as the traffic monitor recorded it.
    const Bytes recorded = [] {
        Bytes out;
        // Each piece is one command or text, but they are joined without marks, so
        // writeCommandScript has to find where each begins by itself.
        for (const char* piece :
             {"1B 43 4C 00", "1B 46 4F 04 01", "1B 4C 4F 05 05",
              "54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F 0D 0A", "08", "1B 50 52 C7 D1 00",
              "1B 4F 46 80 FF 04 00", "1B 4C 49 1E 00 0A 00 2C 01 C8 00", "1B 56 45 2C 01"}) {
            const Bytes b = hex(piece);
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    }();
    TempDir dir;
    const auto script = dir.path() / "session.velno";
    // The added wait sends no byte, so the traffic must still equal the recording while the
    // generated text is shown to take a further step.
    fixture::writeFile(script, text(writeCommandScript(recorded).text + "wait 5ms\n"));
    FakeModule line;
    Velno velno(on(line, {"run", QString::fromStdString(script.string())}));
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    EXPECT_EQ(toHex(line.drain(10ms)), toHex(recorded));
}

TEST(VelnoRun, ScriptStepsRunInOrderOnEveryPort) {
    ImageFolder images;
    std::filesystem::create_directory(images.dir.path() / "pics");
    // A one-bit picture of 8 by 2 pixels makes a file of 70 bytes: 54 of headers, 8 of palette and
    // two rows padded to 4 bytes each. The byte total below counts on it.
    fixture::writeFile(images.dir.path() / "pics" / "logo.bmp", fixture::makeBmp({8, 2, 1, 1}));
    const auto script = images.dir.path() / "s.velno";
    // download takes the folder the script is in; print-bmp a file below it.
    fixture::writeFile(script, text("CL 0   # start clean\nbaud 115200\nwait 1ms\ndownload .\n"
                                    "print-bmp pics/logo.bmp 10 20 1\nBP 0 0 0 2\n"));
    VirtualModule a, b;
    Velno velno({"--timeout", "5000", "--port", a.port(), "--port", b.port(), "run",
                 QString::fromStdString(script.string())});
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    // Clear Screen, the rate, the download's request, page count, "ErasE" and one page with its
    // "WritE", the direct print's header and 70-byte file, BMP Print.
    constexpr std::uint64_t kBytes = 4 + 4 + (10 + 7 + 261) + (8 + 70) + 9;
    // Each module must have had the whole traffic, 373 bytes, and not a share of it. The waiting
    // step adds nothing to the sum.
    for (const VirtualModule* m : {&a, &b}) {
        EXPECT_EQ(m->model.flash().imageCount(), 1);
        EXPECT_TRUE(m->flashHolds(images.rom));
        EXPECT_EQ(m->host->bytesReceived(), kBytes);
    }
}

// A query is an exchange: its answer is read and printed before the next step, so a download
// after it finds the line quiet and takes only its own acknowledgement.
TEST(VelnoRun, AQueryBeforeADownloadGetsItsOwnAnswerAndTheDownloadItsOwn) {
    const struct {
        const char* query;
        const char* printed; // the answer as velno id and velno free print it
    } cases[] = {
        {"ID", "S (56 53 31)\n"},
        {"RF", "1024\n"},
        {"GetID", "S (56 53 31)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        ImageFolder images;
        const auto script = images.dir.path() / "s.velno";
        fixture::writeFile(script, text(std::string(c.query) + "\ndownload .\n"));
        VirtualModule module;
        Velno run({"--timeout", "5000", "--port", module.port(), "run",
                   QString::fromStdString(script.string())});
        ASSERT_EQ(run.finish(), 0) << run.err;
        EXPECT_NE(run.out.find(c.printed), std::string::npos) << run.out;
        EXPECT_TRUE(module.flashHolds(images.rom));
    }
}

// The C file's name names the function (or array) it defines: a name that C, its library or the
// firmware library has already is refused with the reason, and nothing is written.
TEST(VelnoRun, ExportCRefusesANameTheCFileCannotDefine) {
    ImageFolder images;
    const auto script = images.dir.path() / "s.velno";
    fixture::writeFile(script, text("CL 0\n"));
    const QString source = QString::fromStdString(script.string());
    const struct {
        QString program;
        const char* name;
        const char* why;
    } cases[] = {
        {QStringLiteral(VELNO_PATH), "main", "main is the firmware's own entry point"},
        {QStringLiteral(VELNO_PATH), "velno_box", "belong to the firmware library"},
        {QStringLiteral(VELNO_PATH), "size_t", "the C standard library declares it"},
        {QStringLiteral(VELNO_PATH), "__LINE__", "reserved for the C compiler"},
#ifdef VELNO_ROM_PATH
        {QStringLiteral(VELNO_ROM_PATH), "printf", "the C standard library declares it"},
        {QStringLiteral(VELNO_ROM_PATH), "VELNO_OK", "belong to the firmware library"},
        // The image ROM's file defines NAME_size too.
        {QStringLiteral(VELNO_ROM_PATH), "velno", "'velno_size' cannot name the C code"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = images.dir.path() / (std::string(c.name) + ".c");
        const bool rom = c.program != QStringLiteral(VELNO_PATH);
        Velno exported({"export-c", rom ? images.path() : source, "-o",
                        QString::fromStdString(target.string())},
                       QStringLiteral("C.UTF-8"), c.program);
        EXPECT_EQ(exported.finish(), 2);
        EXPECT_NE(exported.err.find("export-c: '"), std::string::npos) << exported.err;
        EXPECT_NE(exported.err.find(c.why), std::string::npos) << exported.err;
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

// A quoted path is read as a string is: a folder whose name has blanks, quotes or backslashes
// can be named, by velno run and by velno export-c alike.
TEST(VelnoRun, QuotedPathsReachFoldersNamedWithBlanksQuotesAndBackslashes) {
    const struct {
        std::string folder; // its name on disk
        std::string quoted; // as the script names it
    } cases[] = {
        {"my images", "\"my images\""}, {"q\"d", "\"q\\\"d\""},
        {"b\\s", "\"b\\\\s\""},         {"a \"b\" \\ c", "\"a \\\"b\\\" \\\\ c\""},
        {"한글 폴더", "\"한글 폴더\""}, {"tab\there", "\"tab\\there\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TempDir dir;
        const auto folder = dir.path() / c.folder;
        std::filesystem::create_directory(folder);
        fixture::writeFile(folder / "a.bmp", fixture::makeBmp({32, 16, 1, 3}));
        fixture::writeFile(folder / "logo.bmp", fixture::makeBmp({8, 2, 1, 1}));
        const Bytes rom = buildImageRomInFolder(folder).rom; // both files, one page
        const std::string quotedLogo = c.quoted.substr(0, c.quoted.size() - 1) + "/logo.bmp\"";
        const auto script = dir.path() / "s.velno";
        fixture::writeFile(
            script, text("download " + c.quoted + "\nprint-bmp " + quotedLogo + " 10 20 1\n"));

        VirtualModule module;
        Velno run({"--timeout", "5000", "--port", module.port(), "run",
                   QString::fromStdString(script.string())});
        ASSERT_EQ(run.finish(), 0) << run.err;
        EXPECT_TRUE(module.flashHolds(rom));
        // The download's request, page count, "ErasE", its one page and "WritE", then the
        // direct print's header and its 70-byte file.
        EXPECT_EQ(module.host->bytesReceived(), std::uint64_t(10 + 7 + 261 + 8 + 70));

        const auto target = dir.path() / "show.c";
        Velno exported({"export-c", QString::fromStdString(script.string()), "-o",
                        QString::fromStdString(target.string())});
        ASSERT_EQ(exported.finish(), 0) << exported.err;
        EXPECT_NE(exported.out.find("show(), 2 step(s)"), std::string::npos) << exported.out;
        EXPECT_TRUE(std::filesystem::is_regular_file(target));
    }
}

} // namespace
} // namespace velno
