// velno listen and velno decode: a line someone else drives, read and drawn without a byte
// written to it.
#include "testing/pty_pair.h"
#include "tests/tools/velno/velno_cli_case.h"

#include <QImage>

#include <termios.h>

namespace velno {
namespace {

using namespace clitest;

// A drawing with text, a figure, a layer of its own and bytes the module ignores.
const char* const kScript = "CL 0\n"
                            "BOX 10 10 100 50\n"
                            "LINE 0 239 319 0\n"
                            "LOCATE 2 2\n"
                            "PRINT \"Hi VELNO\\r\\n\"\n"
                            "bytes 1B 5A 5A 01 02\n"
                            "PG 3\n"
                            "CIRCLE 200 120 30\n";

// What the rows say after their first column (the time, or where they begin in a capture).
const std::vector<std::string> kRows = {
    "-> Clear Screen Page=0 [1B 43 4C 00]",
    "-> BOX X1=10 Y1=10 X2=100 Y2=50 [1B 42 58 0A 00 0A 00 64 00 32 00]",
    "-> LINE X1=0 Y1=239 X2=319 Y2=0 [1B 4C 49 00 00 EF 00 3F 01 00 00]",
    "-> LOCATE X=2 Y=2 [1B 4C 4F 02 02]",
    "-> PRINT \"Hi VELNO\\r\\n\" [48 69 20 56 45 4C 4E 4F 0D 0A]",
    "-> (unknown command) [1B 5A 5A]",
    "-> (dropped) the module ignores these up to the next ESC [01 02]",
    "-> Graphic Layer Layer=3 [1B 50 47 03]",
    "-> CIRCLE X=200 Y=120 R=30 [1B 43 49 C8 00 78 00 1E 00]",
};

// The rows of velno's output without their first column, blanks squeezed.
std::vector<std::string> rowsOf(const std::string& out) {
    std::vector<std::string> rows;
    for (const std::string& line : squeezedLines(out)) {
        const auto arrow = line.find("-> ");
        if (arrow != std::string::npos)
            rows.push_back(line.substr(arrow));
    }
    return rows;
}

struct ScriptFixture {
    TempDir dir;
    std::filesystem::path script = dir.path() / "show.velno";
    Bytes bytes;   // what velno run sends for it
    QString drawn; // velno run of it on a fresh virtual module, as velno-sim saw it
    ScriptFixture() {
        fixture::writeFile(script, text(kScript));
        FakeModule line;
        Velno run(on(line, {"run", QString::fromStdString(script.string())}));
        EXPECT_EQ(run.finish(), 0) << run.err;
        bytes = line.drain(50ms);
    }
    QString path(const char* name) const {
        return QString::fromStdString((dir.path() / name).string());
    }
};

// The screen velno-sim shows after velno run of the script.
QImage simulatorScreen(const ScriptFixture& f) {
#ifdef VELNO_SIM_PATH
    const QString shot = f.path("sim.png");
    QProcess sim;
    sim.start(QStringLiteral(VELNO_SIM_PATH), {"--headless", "--once", "--screenshot", shot});
    EXPECT_TRUE(sim.waitForReadyRead(10000));
    const QString port = QString::fromUtf8(sim.readLine()).trimmed();
    Velno run({"--port", port, "run", QString::fromStdString(f.script.string())});
    EXPECT_EQ(run.finish(), 0) << run.err;
    // It may have ended while velno ran the event loop.
    EXPECT_TRUE(sim.state() == QProcess::NotRunning || sim.waitForFinished(10000));
    return QImage(shot);
#else
    (void)f;
    return {};
#endif
}

// Pixel for pixel, and a drawing at all: the box's left edge is dark.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size() || qGray(a.pixel(10, 30)) != 0)
        return false;
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row))
                return false;
    return true;
}

// Waits until velno says on stderr that its port is open.
void waitUntilListening(Velno& listen) {
    while (!listen.process.readAllStandardError().contains("listening only") &&
           listen.process.state() == QProcess::Running)
        listen.process.waitForReadyRead(100);
}

TEST(VelnoListen, DecodesATappedLineDrawsWhatTheModuleDrewAndWritesNothing) {
#ifndef VELNO_SIM_PATH
    GTEST_SKIP() << "velno-sim is not built";
#endif
    ScriptFixture f;
    ASSERT_FALSE(f.bytes.empty());
    testing::PtyPair tapped;
    ASSERT_TRUE(tapped.ok());
    const QString shot = f.path("listen.png");
    const QString log = f.path("listen.log");
    Velno listen({"listen", "--port", QString::fromStdString(tapped.slavePath()), "--screenshot",
                  shot, "--log", log});
    // The port is open once velno says so on stderr.
    waitUntilListening(listen);
    // The board's firmware writes the script's bytes, in pieces as a UART would.
    for (size_t at = 0; at < f.bytes.size(); at += 7)
        tapped.send(
            Bytes(f.bytes.begin() + at, f.bytes.begin() + std::min(at + 7, f.bytes.size())));
    // Nothing comes back on the tapped line while velno listens.
    EXPECT_EQ(toHex(tapped.drain(100ms)), "");
    tapped.hangUp(); // the port closing ends it
    EXPECT_EQ(listen.finish(), 0) << listen.err;
    EXPECT_EQ(rowsOf(listen.out), kRows);
    // Each row begins with the time of day.
    EXPECT_TRUE(QString::fromStdString(listen.out)
                    .contains(QRegularExpression(
                        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  -> Clear Screen"))))
        << listen.out;
    QFile logged(log);
    ASSERT_TRUE(logged.open(QIODevice::ReadOnly));
    EXPECT_EQ(logged.readAll().toStdString(), listen.out);
    EXPECT_TRUE(samePixels(QImage(shot), simulatorScreen(f)));
}

// Waits until velno has printed `text` on standard output; what it printed is kept in `out`.
bool printed(Velno& velno, std::string& out, const std::string& text) {
    while (out.find(text) == std::string::npos) {
        if (velno.process.state() != QProcess::Running)
            return false;
        velno.process.waitForReadyRead(100);
        out += velno.process.readAllStandardOutput().toStdString();
    }
    return true;
}

TEST(VelnoListen, FindsTheRateInterleavesTheAnswersAndCtrlCStillWritesTheScreen) {
    testing::PtyPair tapped;
    testing::PtyPair answers;
    ASSERT_TRUE(tapped.ok() && answers.ok());
    TempDir dir;
    const QString shot = QString::fromStdString((dir.path() / "shot.png").string());
    Velno listen({"listen", "--port", QString::fromStdString(tapped.slavePath()), "--answers",
                  QString::fromStdString(answers.slavePath()), "--baud", "auto", "--screenshot",
                  shot});
    waitUntilListening(listen);
    std::string out;
    // Two commands decode whole at the first rate tried (a pseudo-terminal has no rate).
    tapped.send(testing::hex("1B 43 4C 00 1B 42 58 00 00 00 00 13 00 13 00 1B 49 44"));
    ASSERT_TRUE(printed(listen, out, "GetID"))
        << listen.process.readAllStandardError().toStdString();
    answers.send(testing::hex("56 53 31"));
    ASSERT_TRUE(printed(listen, out, "ID answer"));
    ASSERT_EQ(::kill(static_cast<pid_t>(listen.process.processId()), SIGINT), 0);
    EXPECT_EQ(listen.finish(), 130) << listen.err;
    EXPECT_EQ(rowsOf(out + listen.out),
              (std::vector<std::string>{
                  "-> Clear Screen Page=0 [1B 43 4C 00]",
                  "-> BOX X1=0 Y1=0 X2=19 Y2=19 [1B 42 58 00 00 00 00 13 00 13 00]",
                  "-> GetID [1B 49 44]",
              }));
    EXPECT_NE(out.find("  <- ID answer  character \"S\"  [56 53 31]\n"), std::string::npos) << out;
    EXPECT_NE(listen.err.find("velno: listen: the line runs at 19200 baud (0 bytes read at "
                              "other rates)\n"),
              std::string::npos)
        << listen.err;
    // Neither line heard a byte from velno.
    EXPECT_EQ(toHex(tapped.drain(50ms)), "");
    EXPECT_EQ(toHex(answers.drain(50ms)), "");
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(qGray(screen.pixel(19, 10)), 0); // the box's right edge
    EXPECT_EQ(qGray(screen.pixel(20, 10)), 255);
}

// The speed a pseudo-terminal's far end was set to, as its master reads it.
speed_t lineSpeed(const testing::PtyPair& pty) {
    termios settings{};
    ::tcgetattr(pty.masterFd(), &settings);
    return ::cfgetospeed(&settings);
}

TEST(VelnoListen, FollowsARateChangeAsTheModuleDoes) {
    testing::PtyPair tapped;
    ASSERT_TRUE(tapped.ok());
    Velno listen({"listen", "--port", QString::fromStdString(tapped.slavePath())});
    waitUntilListening(listen);
    EXPECT_EQ(lineSpeed(tapped), speed_t(B19200));
    std::string out;
    tapped.send(testing::hex("1B 52 53 05")); // RS232 BaudRate, option 5
    ASSERT_TRUE(printed(listen, out, "38400 baud"));
    // The port follows once the row is out.
    for (int i = 0; i < 100 && lineSpeed(tapped) != speed_t(B38400); ++i)
        listen.process.waitForReadyRead(20);
    EXPECT_EQ(lineSpeed(tapped), speed_t(B38400));
    tapped.hangUp();
    EXPECT_EQ(listen.finish(), 0) << listen.err;
    EXPECT_EQ(rowsOf(out + listen.out),
              (std::vector<std::string>{"-> RS232 BaudRate 38400 baud [1B 52 53 05]"}));
}

TEST(VelnoDecode, ASavedCaptureGivesTheSameRowsAndScreenAsTheLine) {
#ifndef VELNO_SIM_PATH
    GTEST_SKIP() << "velno-sim is not built";
#endif
    ScriptFixture f;
    const auto capture = f.dir.path() / "capture.bin";
    fixture::writeFile(capture, f.bytes);
    const QString shot = f.path("decode.png");
    Velno decode({"decode", QString::fromStdString(capture.string()), "--screenshot", shot});
    EXPECT_EQ(decode.finish(), 0) << decode.err;
    EXPECT_EQ(rowsOf(decode.out), kRows);
    // Each row begins with where it stands in the file.
    EXPECT_EQ(decode.out.substr(0, 40), "           0  -> Clear Screen  Page=0  [");
    EXPECT_NE(decode.out.find("\n          31  -> PRINT"), std::string::npos) << decode.out;
    const QImage screen(shot);
    EXPECT_TRUE(samePixels(screen, simulatorScreen(f)));
    // The same from standard input.
    Velno piped({"decode", "-"});
    piped.process.write(reinterpret_cast<const char*>(f.bytes.data()),
                        static_cast<qint64>(f.bytes.size()));
    piped.process.closeWriteChannel();
    EXPECT_EQ(piped.finish(), 0) << piped.err;
    EXPECT_EQ(piped.out, decode.out);
}

TEST(VelnoDecode, WhatCannotBeDecodedOrWrittenIsSaid) {
    TempDir dir;
    const auto capture = dir.path() / "capture.bin";
    fixture::writeFile(capture, testing::hex("1B 43 4C 00"));
    const QString file = QString::fromStdString(capture.string());
    const QString folder = QString::fromStdString(dir.path().string());
    const struct {
        QStringList args;
        int status;
        std::string err; // its start
        std::string out;
    } cases[] = {
        // The rows are all there; the screenshot could not be written.
        {{"decode", file, "--screenshot", folder},
         1,
         "velno: cannot write the screenshot: ",
         "           0  -> Clear Screen  Page=0  [1B 43 4C 00]\n"},
        // A log that cannot be made: nothing is decoded.
        {{"decode", file, "--log", folder}, 1, "velno: cannot write the log: ", ""},
        {{"decode", folder}, 2, "velno: decode: '" + dir.path().string() + "': is a folder", ""},
        {{"decode", "/dev/zero"}, 2, "velno: decode: '/dev/zero': is a device", ""},
        {{"decode"}, 2, "velno: decode takes one file or -\n", ""},
        {{"decode", file, "--port", "/dev/null"},
         2,
         "velno: decode reads a file, not a port\n",
         ""},
        {{"decode", file, "--for", "1s"}, 2, "velno: --for belongs to listen\n", ""},
        {{"send", "CL", "0", "--screenshot", file},
         2,
         "velno: --screenshot belongs to decode, listen\n",
         ""},
        {{"listen", "--for", "5x"}, 2, "velno: --for: expected a time such as 250ms or 10s", ""},
        {{"listen", "--port", folder + "/none"},
         3,
         "velno: " + dir.path().string() + "/none is not open",
         ""},
    };
    for (const auto& c : cases) {
        Velno velno(c.args);
        EXPECT_EQ(velno.finish(), c.status) << c.args.join(' ').toStdString() << velno.err;
        EXPECT_EQ(velno.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(velno.out, c.out);
    }
}

} // namespace
} // namespace velno
