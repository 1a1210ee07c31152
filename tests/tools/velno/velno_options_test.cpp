// velno's command line as it reads it: options before or after the command, "--name=value" or
// "--name value", "--" before an argument that begins with "-", and each refusal in its words.
#include "tests/tools/velno/velno_cli_case.h"

namespace velno {
namespace {

using namespace clitest;

// "PORT" in a case stands for the fake module's port.
QStringList withPort(QStringList args, const QString& port) {
    for (QString& arg : args)
        arg.replace(QLatin1String("PORT"), port);
    return args;
}

TEST(VelnoOptions, AreReadWhereverTheyStandAndHoweverTheirValueIsJoined) {
    const struct {
        QStringList args;
        const char* bytes;
    } cases[] = {
        {{"send", "CL", "1", "--port", "PORT"}, "1B 43 4C 01"},
        {{"send", "--port=PORT", "CL", "2"}, "1B 43 4C 02"},
        {{"--timeout=50", "send", "CL", "4", "--port", "PORT"}, "1B 43 4C 04"},
        {{"-port", "PORT", "send", "CL", "3"}, "1B 43 4C 03"},
        // Negative numbers are arguments, never options.
        {{"--port", "PORT", "send", "OF", "-128", "0"}, "1B 4F 46 80 FF 00 00"},
        // After "--" every word is an argument, one that begins with "-" or names an option too.
        {{"--port", "PORT", "send", "PRINT", "--", "-x"}, "2D 78"},
        {{"--port", "PORT", "send", "GPRINT", "--", "--port"}, "1B 50 52 2D 2D 70 6F 72 74 00"},
    };
    for (const auto& c : cases) {
        FakeModule line;
        const QStringList args = withPort(c.args, line.port());
        SCOPED_TRACE(args.join(' ').toStdString());
        Velno velno(args);
        EXPECT_EQ(velno.finish(), 0) << velno.err;
        const Bytes want = hex(c.bytes);
        EXPECT_EQ(toHex(line.next(want.size())), toHex(want));
        EXPECT_EQ(toHex(line.drain(10ms)), "");
    }
}

TEST(VelnoOptions, WhatCannotBeReadIsAUsageErrorAndSendsNothing) {
    const struct {
        QStringList args;
        const char* message; // before "Try 'velno --help'."
    } cases[] = {
        {{"--port", "PORT", "id", "--timeout"}, "--timeout needs a value"},
        {{"--port", "PORT", "send", "CL", "0", "--frobnicate=1"}, "unknown option '--frobnicate'"},
        {{"--port", "PORT", "print-bmp", "a.bmp", "--raw=yes"}, "--raw takes no value"},
        {{"--port", "PORT", "--help=1"}, "--help takes no value"},
        // A word with one dash is an option: one velno does not have, or one without its value.
        {{"--port", "PORT", "send", "PRINT", "-hi"},
         "unknown option '-hi'; an argument that begins with - goes after --"},
        {{"--port", "PORT", "send", "PRINT", "-x"},
         "-x needs a value; an argument that begins with - goes after --"},
        {{"--port", "PORT", "id", "-o", "id.c"}, "-o belongs to export-c"},
        {{"export-c", "show.velno", "-o"}, "export-c takes a script, -o and the C file to write"},
    };
    for (const auto& c : cases) {
        FakeModule line;
        const QStringList args = withPort(c.args, line.port());
        SCOPED_TRACE(args.join(' ').toStdString());
        Velno velno(args);
        EXPECT_EQ(velno.finish(), 2);
        EXPECT_EQ(velno.err, "velno: " + std::string(c.message) + "\nTry 'velno --help'.\n");
        EXPECT_EQ(velno.out, "");
        EXPECT_EQ(toHex(line.drain(10ms)), "");
    }
}

TEST(VelnoOptions, ExportCTakesItsFileAfterDashOWhereverItStands) {
    TempDir dir;
    const auto path = [&](const char* name) {
        return QString::fromStdString((dir.path() / name).string());
    };
    fixture::writeFile(dir.path() / "show.velno", text("CL 0\n"));
    for (const QStringList& args :
         {QStringList{"export-c", path("show.velno"), "-o", path("one.c")},
          QStringList{"export-c", "-o", path("one.c"), path("show.velno")},
          QStringList{"-o=" + path("one.c"), "export-c", path("show.velno")}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        std::filesystem::remove(dir.path() / "one.c");
        Velno velno(args);
        EXPECT_EQ(velno.finish(), 0) << velno.err;
        EXPECT_EQ(velno.out, path("one.c").toStdString() + ": one(), 1 step(s)\n");
        const Bytes c = fixture::readFile(dir.path() / "one.c");
        EXPECT_NE(std::string(c.begin(), c.end()).find("velno_status one(velno_dev *dev)"),
                  std::string::npos);
    }
}

// Bytes that are not UTF-8 (a shell passes them; QProcess cannot) in an option's value and in an
// argument after "--": quoted with their bytes escaped, and PRINT sends the very bytes typed.
TEST(VelnoOptions, BytesThatAreNotUtf8SurviveTheParser) {
    FakeModule line;
    const auto viaShell = [&](const std::string& command) {
        QProcess shell;
        shell.start("/bin/sh", {"-c", QString::fromStdString("exec \"$0\" " + command),
                                QStringLiteral(VELNO_PATH), line.port()});
        EXPECT_TRUE(shell.waitForFinished(10000));
        return std::pair{shell.exitCode(), shell.readAllStandardError().toStdString()};
    };
    const auto [missing, missingErr] =
        viaShell("--port=\"$(printf '/nonexistent/\\377')\" send CL 0");
    EXPECT_EQ(missing, 3);
    EXPECT_EQ(missingErr, "velno: /nonexistent/\\xFF: /nonexistent/\\xFF is not open: there is "
                          "no such port\n");
    const auto [unknown, unknownErr] = viaShell("--port \"$1\" \"$(printf -- '--\\377')\" id");
    EXPECT_EQ(unknown, 2);
    EXPECT_EQ(unknownErr, "velno: unknown option '--\\xFF'\nTry 'velno --help'.\n");
    const auto [sent, sentErr] =
        viaShell("send GPRINT --port \"$1\" -- \"$(printf -- '-\\307\\321')\"");
    EXPECT_EQ(sent, 0) << sentErr;
    EXPECT_EQ(toHex(line.drain(10ms)), "1B 50 52 2D C7 D1 00");
}

} // namespace
} // namespace velno
