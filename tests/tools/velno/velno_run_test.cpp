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

TEST(VelnoRun, CtrlCEndsTheRunningScriptWithNoFurtherByteAndExits130) {
    TempDir dir;
    const auto script = dir.path() / "long.velno";
    // The long wait keeps the program busy between the two commands, so the signal has a moment to
    // hit and CL 1 is the byte sequence that must not follow.
    fixture::writeFile(script, text("CL 0\nwait 60s\nCL 1\n"));
    FakeModule line;
    Velno velno(on(line, {"run", QString::fromStdString(script.string())}));
    // Seeing the first command on the line proves the script is running. A signal sent earlier
    // could hit the program while it starts and would test something else.
    EXPECT_EQ(toHex(line.next(4, 10s)), "1B 43 4C 00");
    ASSERT_EQ(::kill(static_cast<pid_t>(velno.process.processId()), SIGINT), 0);
    // 130 is what shells report for a program ended by SIGINT: 128 plus the signal's number, 2.
    EXPECT_EQ(velno.finish(), 130) << velno.err;
    EXPECT_EQ(toHex(line.drain(10ms)), "");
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

} // namespace
} // namespace velno
