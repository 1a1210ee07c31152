// velno-sim as a user meets it: started headless on a pseudo-terminal, driven through the path
// it prints, and judged by its screenshot and log.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace {

const QString kProgram = QStringLiteral(VELNO_SIM_PATH);

QByteArray bytes(const char* hexText) {
    return QByteArray::fromHex(QByteArray(hexText).replace(' ', ""));
}

// One simulator process with the temporary folder its screenshot and log go to. Members are
// destroyed in reverse order, so the QProcess, whose destructor kills a process still running,
// goes before the folder is removed.
struct SimRun {
    QTemporaryDir dir;
    QProcess process;
    QString path;
    QString shot() const { return dir.filePath("shot.png"); }
    QString log() const { return dir.filePath("log.txt"); }

    // Returns true once the simulator has printed the path of its pseudo-terminal, the first line
    // of its standard output. After that a client can open the path, and a signal meets a module
    // that is already up. It returns false if the process does not start, stays silent for 5 s or
    // prints an empty line.
    bool start(const QStringList& extra = {}) {
        process.start(kProgram,
                      QStringList{"--headless", "--screenshot", shot(), "--log", log()} + extra);
        if (!process.waitForStarted(5000) || !process.waitForReadyRead(5000))
            return false;
        path = QString::fromLocal8Bit(process.readLine()).trimmed();
        return !path.isEmpty();
    }

#ifdef VELNO_PATH
    // velno run against this module, to its end.
    struct Client {
        // Stays -1 when the client has not finished within 20 s, and is set to -1 when it crashed,
        // so neither can be mistaken for an exit status a test expects.
        int exitCode = -1;
        QByteArray out;
        std::string err;
    };
    // Blocks until the client has ended. The port comes first and args follow it, so args may hold
    // further global options before the command, such as --baud 115200 id.
    Client velno(const QStringList& args) const {
        QProcess client;
        client.start(QStringLiteral(VELNO_PATH), QStringList{"--port", path} + args);
        Client done;
        if (!client.waitForFinished(20000))
            return done;
        done.exitCode = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
        done.out = client.readAllStandardOutput();
        done.err = client.readAllStandardError().toStdString();
        return done;
    }
#endif
};

// 2000 BOX FILLs over the whole screen, logic NOP: 24000 bytes.
QByteArray fullScreenFills() {
    // Coordinates are two bytes each, low byte first: 3F 01 is 319 and EF 00 is 239, the last
    // column and row of the 320 x 240 screen.
    return bytes("1B 42 46 00 00 00 00 3F 01 EF 00 03").repeated(2000);
}

// The bytes the log says were lost to a full receive buffer.
long lostToAFullBuffer(const QString& logPath, QStringList* lines = nullptr) {
    // Returns -1 when the log cannot be opened, which keeps a missing log apart from one that
    // reports no loss. When lines is given, it collects the matching log lines for the failure
    // message.
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    long lost = 0;
    for (const QByteArray& line : log.readAll().split('\n')) {
        static const QByteArray head = "receive buffer full: ";
        if (!line.startsWith(head))
            continue;
        if (lines)
            *lines << QString::fromUtf8(line);
        // The number is the first word after the head: "receive buffer full: 512 bytes lost after
        // BOX FILL" adds 512. A module may report several losses, so they are summed.
        lost += line.mid(head.size()).split(' ').front().toLong();
    }
    return lost;
}

// Counts the pixels darker than mid-grey. A null image has no rows and gives 0, so a test that
// expects 0 has to check first that the image was loaded.
int countBlack(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

TEST(VelnoSim, DrawsALineSentThroughItsPtyAndWritesTheScreenshotWhenTheLineCloses) {
    SimRun run;
    ASSERT_TRUE(run.start({"--once"})) << run.process.readAllStandardError().toStdString();
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    const int fd = ::open(run.path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0) << run.path.toStdString();
    // After the three bytes of the command come four coordinates, low byte first: 1E 00 is 30, 0A
    // 00 is 10, 2C 01 is 300 and C8 00 is 200. The log expected below shows the same numbers.
    const QByteArray line = bytes("1B 4C 49 1E 00 0A 00 2C 01 C8 00");
    ASSERT_EQ(::write(fd, line.constData(), static_cast<size_t>(line.size())), line.size());
    ::close(fd);
    // Nothing stops the process here: with --once it has to end by itself after the close above.
    ASSERT_TRUE(run.process.waitForFinished(10000));
    EXPECT_EQ(run.process.exitCode(), 0);
    const QImage shot(run.shot());
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(320, 240));
    EXPECT_LT(qGray(shot.pixel(30, 10)), 128);
    EXPECT_LT(qGray(shot.pixel(300, 200)), 128);
    EXPECT_GT(qGray(shot.pixel(0, 0)), 128);
    // The line runs 270 columns across and 190 rows down, so it has one pixel in each column: 300
    // - 30 + 1 = 271.
    EXPECT_EQ(countBlack(shot), 271);
    QFile log(run.log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("LI 30 10 300 200\n"));
}

// A module that takes its time to draw and has no flow control: a flood of full-screen fills
// written at once at 115200 overruns its receive buffer.
TEST(VelnoSim, ADrawingModuleLosesWhatAFloodBringsWhileItsBufferIsFull) {
    SimRun run;
    ASSERT_TRUE(run.start({"--once", "--baud", "115200", "--draw-time", "realistic"}));
    const int fd = ::open(run.path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    // Raw mode stops the terminal layer from translating or echoing bytes. The speed set next has
    // to equal the module's --baud, since bytes sent at another rate arrive garbled.
    cfmakeraw(&tio);
    cfsetspeed(&tio, B115200);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
    const QByteArray flood = fullScreenFills();
    qsizetype sent = 0;
    // A single write may take just part of the 24000 bytes, so the loop goes on from where the
    // last one stopped.
    while (sent < flood.size()) {
        const ssize_t n = ::write(fd, flood.constData() + sent, size_t(flood.size() - sent));
        ASSERT_GT(n, 0);
        sent += n;
    }
    // Waits until the written bytes have gone out before the descriptor is closed.
    ASSERT_EQ(tcdrain(fd), 0);
    ::close(fd);
    ASSERT_TRUE(run.process.waitForFinished(20000));
    QStringList told;
    const long lost = lostToAFullBuffer(run.log(), &told);
    // 2000 fills take 4.04 s to draw, their bytes 2.08 s to cross: about half are lost.
    EXPECT_GT(lost, 5000) << told.join('\n').toStdString();
    // Half of 24000 bytes is about 12000. The exact figure depends on timing, so the limits lie
    // well to both sides of it.
    EXPECT_LT(lost, 20000);
    // Has to stop the test on an empty list, because front() below needs an element.
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.front().endsWith(" bytes lost after BOX FILL")) << told.front().toStdString();
}

TEST(VelnoSim, SigtermStillWritesTheScreenshot) {
    SimRun run;
    ASSERT_TRUE(run.start());
    const int fd = ::open(run.path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // A filled box from 0,0 to 9,9, followed by the ID request 1B 49 44. The answer to the request
    // shows that the module has got past the box.
    const QByteArray box = bytes("1B 42 46 00 00 00 00 09 00 09 00 00 1B 49 44");
    ASSERT_EQ(::write(fd, box.constData(), static_cast<size_t>(box.size())), box.size());
    char answer[3] = {};
    size_t got = 0;
    // read may return fewer than the three bytes of the answer, so it is repeated until all are
    // there. Signalling earlier could stop the module with the box still on its way.
    while (got < 3) {
        const ssize_t n = ::read(fd, answer + got, 3 - got);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    // The descriptor is still open at this point, so it is the signal that ends the run and not a
    // closing line.
    run.process.terminate();
    ASSERT_TRUE(run.process.waitForFinished(10000));
    ::close(fd);
    const QImage shot(run.shot());
    ASSERT_FALSE(shot.isNull());
    // Both corners belong to the box: 10 x 10 = 100 pixels.
    EXPECT_EQ(countBlack(shot), 100);
}

TEST(VelnoSim, HelpListsTheOptionsAndBadOptionsAreRefused) {
    QProcess help;
    help.start(kProgram, {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    EXPECT_EQ(help.exitCode(), 0);
    const QByteArray text = help.readAllStandardOutput();
    for (const char* option : {"--port", "--headless", "--screenshot", "--log", "--baud",
                               "--wrong-ack", "--vanish-at-page", "--garbage"})
        EXPECT_TRUE(text.contains(option)) << option;
    EXPECT_TRUE(text.contains("--once"));
    const struct {
        QStringList args;
        QByteArray err;
    } bad[] = {
        {{"--bogus"}, "velno-sim: unknown option --bogus\nTry 'velno-sim --help'.\n"},
        {{"--baud", "x"},
         "velno-sim: --baud needs a whole number 0..4000000\nTry 'velno-sim --help'.\n"},
    };
    for (const auto& c : bad) {
        // Each refusal has to end the process by itself. A simulator that accepted the arguments
        // and went on to serve would run into the 10 s limit below.
        QProcess process;
        process.start(kProgram, c.args);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_EQ(process.readAllStandardError(), c.err);
        EXPECT_EQ(process.readAllStandardOutput(), "");
    }
}

// Each exit status velno-sim can give, from the table its help ends with.
TEST(VelnoSim, ExitStatusesMeanWhatTheHelpSays) {
    QProcess help;
    help.start(kProgram, {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    // The exit code means something just after a normal exit, so the way the process ended is
    // checked along with it.
    EXPECT_EQ(help.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().endsWith(
        "\nExit status:\n"
        "  0    done\n"
        "  1    the module did not answer, an exchange failed, or a\n"
        "       file could not be written\n"
        "  2    usage or bad input (a missing file included); nothing was sent\n"
        "  3    the port could not be opened\n"
        "  128+N  stopped by signal N: 130 Ctrl-C, 143 SIGTERM, 129 SIGHUP\n"));

    // A fresh folder supplies paths whose state is known: no-such-port does not exist, no/such/log
    // lacks its parent folders and so cannot be created, and the folder itself exists but is no
    // port.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* what;
        QStringList args;
        int status;
    } refused[] = {
        {"a bad option", {"--bogus"}, 2},
        {"a log that cannot be written", {"--headless", "--log", dir.filePath("no/such/log")}, 1},
        {"a port that cannot be opened", {"--headless", "--port", dir.filePath("no-such-port")}, 3},
        {"a port that is a folder", {"--headless", "--port", dir.path()}, 3},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        QProcess process;
        process.start(kProgram, c.args);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.status);
        // The first line of standard output is read as the port's path, so a refused start must
        // print nothing there.
        EXPECT_EQ(process.readAllStandardOutput(), "");
        EXPECT_TRUE(process.readAllStandardError().startsWith("velno-sim: "));
    }

    // A stop by a signal still writes the screenshot, then tells the signal.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        SimRun run;
        ASSERT_TRUE(run.start());
        ::kill(static_cast<pid_t>(run.process.processId()), signal);
        ASSERT_TRUE(run.process.waitForFinished(10000));
        // The simulator has to catch the signal and exit with 128 + N itself, 2 giving 130 for
        // SIGINT. Had the signal killed it, QProcess would report a crash instead of a normal
        // exit.
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.process.exitCode(), 128 + signal);
        EXPECT_FALSE(QImage(run.shot()).isNull());
    }
}

TEST(VelnoSim, StartsWithoutAQtWarningWhereNoRuntimeFolderIsSet) {
    SimRun run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    // The environment is handed over at the start of the process, so it has to be set before
    // start().
    run.process.setProcessEnvironment(env);
    ASSERT_TRUE(run.start());
    run.process.terminate();
    ASSERT_TRUE(run.process.waitForFinished(10000));
    EXPECT_EQ(run.process.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(run.process.readAllStandardError(), "");
}

#ifdef VELNO_PATH
// Headless, it serves one client after another until it is stopped; the module keeps its
// screen between them, as a powered module does.
TEST(VelnoSim, HeadlessServesTwoVelnoRunsOneAfterTheOther) {
    SimRun run;
    // Started without --once, so the first client closing the port must not end the module.
    ASSERT_TRUE(run.start());
    for (const QStringList& command :
         {QStringList{"send", "LINE", "30", "10", "300", "200"}, QStringList{"id"}}) {
        const SimRun::Client velno = run.velno(command);
        EXPECT_EQ(velno.exitCode, 0) << velno.err;
        EXPECT_EQ(run.process.state(), QProcess::Running) << command.join(' ').toStdString();
    }
    run.process.terminate();
    ASSERT_TRUE(run.process.waitForFinished(10000));
    EXPECT_EQ(run.process.exitCode(), 128 + SIGTERM);
    QFile log(run.log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One log holds both commands in order, which shows that the same module served both clients.
    EXPECT_EQ(log.readAll(), QByteArray("LI 30 10 300 200\nID\n"));
    // The 271 pixels of the first client's line are still there after the second client has come
    // and gone.
    EXPECT_EQ(countBlack(QImage(run.shot())), 271);
}

// A stop right after the last command: what was sent before it is still drawn, also on a line
// paced slowly enough that the command is still crossing it.
TEST(VelnoSim, AStopRightAfterACommandStillDrawsIt) {
    struct Case {
        QStringList command;
        QPoint dark; // a pixel the command sets
    };
    // Each pixel lies where the shape must have drawn: the end of the line, the far corner of the
    // box, the rightmost point of the circle at 160 + 50 = 210, the middle of the fill at (20 +
    // 80) / 2 = 50 and (150 + 220) / 2 = 185, and the point itself.
    const Case cases[] = {
        {{"LINE", "30", "10", "300", "200"}, {300, 200}},
        {{"BOX", "20", "20", "60", "60"}, {60, 60}},
        {{"CIRCLE", "160", "120", "50"}, {210, 120}},
        {{"BF", "20", "150", "80", "220", "0"}, {50, 185}},
        {{"PSET", "7", "9"}, {7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        // At 2400 baud a byte takes ten bits with its start and stop bit, so the 11 bytes of LINE
        // need about 46 ms. The empty pace runs the same case at the default rate.
        for (const QStringList& pace : {QStringList{}, QStringList{"--baud", "2400"}}) {
            SimRun run;
            ASSERT_TRUE(run.start(pace));
            // The same --baud goes to the client as to the module, ahead of the command word.
            // Different rates would garble the command.
            const SimRun::Client velno = run.velno(pace + QStringList{"send"} + c.command);
            ASSERT_EQ(velno.exitCode, 0) << velno.err;
            ::kill(static_cast<pid_t>(run.process.processId()), SIGINT);
            ASSERT_TRUE(run.process.waitForFinished(10000));
            EXPECT_EQ(run.process.exitCode(), 128 + SIGINT);
            const QImage shot(run.shot());
            ASSERT_FALSE(shot.isNull());
            EXPECT_LT(qGray(shot.pixel(c.dark)), 128) << pace.join(' ').toStdString();
        }
    }
}

// The module keeps the rate it was told. A client that forgets to follow it gets no answer; one
// that opens at the module's rate does.
TEST(VelnoSim, AModuleToldAnotherRateAnswersOnlyThere) {
    SimRun run;
    ASSERT_TRUE(run.start());
    struct Step {
        QStringList command;
        int exitCode;
    };
    // The steps share one module and depend on their order. The first tells it 115200, the second
    // still asks at the default 19200 and gives up after 300 ms with status 1, and the third opens
    // at 115200 and is answered.
    const Step steps[] = {
        {{"baud", "115200"}, 0},
        {{"--timeout", "300", "id"}, 1},
        {{"--baud", "115200", "id"}, 0},
    };
    for (const Step& step : steps) {
        const SimRun::Client velno = run.velno(step.command);
        EXPECT_EQ(velno.exitCode, step.exitCode)
            << step.command.join(' ').toStdString() << ": " << velno.err;
    }
    run.process.terminate();
    ASSERT_TRUE(run.process.waitForFinished(10000));
    // The five garbled bytes make two pairs, each logged as one character (E8 96 9B in UTF-8), and
    // a single byte left over, logged as the replacement character EF BF BD. The ID at the end
    // comes from the third step; the second leaves none.
    QFile log(run.log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // GetID at 19200 reaches the module at 115200 as five bytes E0 (see receiveAtRate's tests),
    // which it prints.
    EXPECT_EQ(log.readAll(),
              QByteArray("RS 8\n"
                         "PRINT \xE8\x96\x9B\xE8\x96\x9B\n"
                         "line at 115200, the PC sends at 19200: 5 bytes garbled, 0 lost\n"
                         "PRINT \xEF\xBF\xBD\n"
                         "ID\n"));
}

TEST(VelnoSim, DetectAndBaudAutoFindTheRateTheModuleWasTold) {
    SimRun run;
    ASSERT_TRUE(run.start());
    struct Step {
        QStringList command;
        QByteArray printed;
    };
    // The first step moves the module to 115200, and the next two have to find that out for
    // themselves. Neither names the rate, so a client that stayed at its default would get no
    // answer.
    const Step steps[] = {
        {{"baud", "115200"}, ""},
        {{"detect"}, "115200\n"},
        {{"--baud", "auto", "id"}, "S (56 53 31)\n"},
    };
    for (const Step& step : steps) {
        const SimRun::Client velno = run.velno(step.command);
        EXPECT_EQ(velno.exitCode, 0) << velno.err;
        EXPECT_EQ(velno.out, step.printed) << step.command.join(' ').toStdString();
    }
    run.process.terminate();
    ASSERT_TRUE(run.process.waitForFinished(10000));
}

// The same flood from a script paced to the module's receive buffer arrives whole: 2000 XOR fills
// leave the screen clear, and one lost would leave it black.
TEST(VelnoSim, AScriptPacedToTheReceiveBufferLosesNothing) {
    SimRun run;
    ASSERT_TRUE(run.start({"--baud", "115200", "--draw-time", "realistic"}));
    QFile script(run.dir.filePath("fills.velno"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    for (int i = 0; i < 2000; ++i)
        script.write("BF 0 0 319 239 2\n");
    // Closing writes out what QFile still buffers, so that the client, a separate process, reads
    // the whole script. The file lies in run's folder and is used again for the second module, so
    // run has to outlive both.
    script.close();
    const SimRun::Client velno =
        run.velno({"--baud", "115200", "run", "--pace", "buffer", script.fileName()});
    EXPECT_EQ(velno.exitCode, 0) << velno.err;
    run.process.terminate();
    ASSERT_TRUE(run.process.waitForFinished(10000));
    QStringList told;
    EXPECT_EQ(lostToAFullBuffer(run.log(), &told), 0) << told.join('\n').toStdString();
    QFile log(run.log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The clear screen alone would not reveal an even number of lost fills: 1998 of them cancel
    // out just as 2000 do. Counting the log lines does.
    EXPECT_EQ(log.readAll().count("BF 0 0 319 239 2\n"), 2000);
    const QImage shot(run.shot());
    // countBlack gives 0 for a missing screenshot too, so the check below proves something just
    // after this one.
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(countBlack(shot), 0);

    // Without the pace the same script overruns the buffer.
    SimRun flooded;
    ASSERT_TRUE(flooded.start({"--baud", "115200", "--draw-time", "realistic"}));
    // The client still ends with 0 although bytes are lost, since the line has no flow control to
    // tell it. The loss shows in the module's log.
    EXPECT_EQ(flooded.velno({"--baud", "115200", "run", script.fileName()}).exitCode, 0);
    flooded.process.terminate();
    ASSERT_TRUE(flooded.process.waitForFinished(10000));
    EXPECT_GT(lostToAFullBuffer(flooded.log()), 5000);
}

// A paced run that cannot learn the buffer's room sends nothing and says why; a pace it does not
// know is refused before anything is sent.
TEST(VelnoSim, APacedRunWithoutAnAnswerFails) {
    SimRun run;
    // The module stops taking in bytes, so the client's question about the free buffer stays
    // unanswered and runs into its timeout.
    ASSERT_TRUE(run.start({"--stop-reading-after", "2"}));
    QFile script(run.dir.filePath("box.velno"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("BF 0 0 9 9 3\n");
    script.close();
    // The first pace is valid but fails on the line, status 1. The second is a usage error, status
    // 2, and its message has to name the value --pace accepts.
    const struct {
        QStringList pace;
        int exitCode;
        const char* said;
    } cases[] = {
        {{"--pace", "buffer"}, 1, "did not answer Read Buffer Free within 300 ms"},
        {{"--pace", "fast"}, 2, "--pace takes buffer"},
    };
    for (const auto& c : cases) {
        const SimRun::Client velno = run.velno(QStringList{"--timeout", "300", "run"} + c.pace +
                                               QStringList{script.fileName()});
        EXPECT_EQ(velno.exitCode, c.exitCode) << velno.err;
        EXPECT_NE(velno.err.find(c.said), std::string::npos) << velno.err;
    }
    run.process.terminate();
    ASSERT_TRUE(run.process.waitForFinished(10000));
    QFile log(run.log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray()); // no box
}

TEST(VelnoSim, ALenientLineAnswersAtAnyRate) {
    SimRun run;
    // The module is still at its default rate while the client opens at 115200. Without this
    // option such a client would get no answer.
    ASSERT_TRUE(run.start({"--lenient-line"}));
    const SimRun::Client velno = run.velno({"--baud", "115200", "id"});
    EXPECT_EQ(velno.exitCode, 0) << velno.err;
    run.process.terminate();
    ASSERT_TRUE(run.process.waitForFinished(10000));
}
#endif

} // namespace
