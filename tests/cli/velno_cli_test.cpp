/*
 * Runs the built velno program as a child process and compares its exit status, its two output
 * streams and the bytes it writes to a serial line with exact expectations. The far end is either
 * a scripted fake, which answers once given bytes or a given number of bytes have come, or a
 * virtual module that lives in this process and answers while the event loop turns. A test scripts
 * the far end first, starts the program, takes the bytes it expects, and then waits for the end,
 * which is also what fills the captured output. A last short drain of the line shows that nothing
 * more was sent. Where their paths are defined, velno-rom and velno-sim are run the same way for
 * their language.
 */
#include "demos/demo_run.h"
#include "demos/panel_random.h"
#include "images/image_rom_files.h"
#include "protocol/command_index.h"
#include "script/script_writer.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"
#include "testing/bmp_fixture.h"
#include "testing/download_messages.h"
#include "testing/fake_module.h"
#include "testing/hex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <memory>

namespace velno {
namespace {

using fixture::TempDir;
using testing::FakeModule;
using namespace std::chrono_literals;

using velno::testing::download_messages::kCommunication;
using velno::testing::download_messages::kNoAnswer;
using velno::testing::download_messages::kOldModule;

using testing::hex;

// Copies by the view's length, so a NUL inside the data is kept if the view was made with an
// explicit length. A plain literal ends at its first NUL.
Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// One run of velno. The event loop turns while it runs, so that virtual modules in this process
// answer it.
struct Velno {
    QProcess process;
    // Both outputs stay empty until finish() has returned; before that a test can only look at the
    // bytes on the line.
    std::string out;
    std::string err;

    // `lang`: the locale velno finds in LANG, nothing else of the caller's locale passed on.
    explicit Velno(const QStringList& args, const QString& lang = QStringLiteral("C.UTF-8"),
                   const QString& program = QStringLiteral(VELNO_PATH)) {
        // LC_ALL and LC_MESSAGES take precedence over LANG, and LANGUAGE can choose the message
        // language too. Left in place, the caller's values could decide the language instead of
        // `lang`, and the exact message comparisons would depend on the machine the tests run on.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), lang);
        process.setProcessEnvironment(environment);
        process.start(program, args);
        // Blocks for at most 10 s until the program is started, so that a test has a running
        // process to write to or to signal.
        process.waitForStarted(10000);
    }
    // Waits by turning the event loop in slices of 20 ms instead of blocking in waitForFinished():
    // a virtual module in this process could not answer during such a block, and velno would run
    // into its timeout. The program has to come to an end by itself or by a signal sent before
    // this call.
    int finish() {
        while (process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        out = process.readAllStandardOutput().toStdString();
        err = process.readAllStandardError().toStdString();
        // A program killed by a signal gives -1, which no test expects. The statuses 130 and 1
        // expected after a signal therefore show that velno caught it and ended in its own way.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

// Puts the port in front of the command, so the same argument lists can be written without knowing
// which pseudo-terminal the fake module got.
QStringList on(const FakeModule& line, QStringList args) {
    return QStringList{"--port", line.port()} + args;
}

// The same command is given by its caption and by its two letters and must produce the same bytes.
// No answer is scripted, so status 0 also shows that sending does not wait for the module.
TEST(VelnoSend, CommandsByCaptionOrCodeGoOutAsThePanelSendsThem) {
    // Numbers of two bytes go out low byte first: 300 is 012C hex and is sent as 2C 01. The offset
    // is signed and widened to two bytes, so -1 becomes FF FF although its range is only
    // -128..127.
    const struct {
        QStringList args;
        const char* bytes;
    } cases[] = {
        {{"send", "LINE", "30", "10", "300", "200"}, "1B 4C 49 1E 00 0A 00 2C 01 C8 00"},
        {{"send", "LI", "30", "10", "300", "200"}, "1B 4C 49 1E 00 0A 00 2C 01 C8 00"},
        {{"send", "CL", "0"}, "1B 43 4C 00"},
        {{"send", "Clear Screen", "2"}, "1B 43 4C 02"},
        {{"send", "OF", "-1", "0"}, "1B 4F 46 FF FF 00 00"},
        {{"send", "PRINT", "TARVIMO VELNO"}, "54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F"},
        {{"send", "GPRINT", "A\\r\\n"}, "1B 50 52 41 0D 0A 00"},
        {{"--timeout", "50", "send", "ID"}, "1B 49 44"},
        // The longest bound allowed, and its erase bound five times as long.
        {{"--timeout", "3600000", "send", "CL", "0"}, "1B 43 4C 00"},
        // Bytes as they stand: hex in words or in one, or text with escapes.
        {{"send-bytes", "1B", "43", "4C", "00"}, "1B 43 4C 00"},
        {{"send-bytes", "1b434c02"}, "1B 43 4C 02"},
        {{"send-bytes", "\"AT\\r\\n\\x1B\""}, "41 54 0D 0A 1B"},
    };
    // A new fake module for each case keeps the bytes of one case from being counted in the next.
    // The comparison is made on hex text so that a failure prints readable bytes, and the drain
    // afterwards catches anything sent beyond the expected ones.
    for (const auto& c : cases) {
        FakeModule line;
        Velno velno(on(line, c.args));
        EXPECT_EQ(velno.finish(), 0) << velno.err;
        const Bytes want = hex(c.bytes);
        EXPECT_EQ(toHex(line.next(want.size())), toHex(want)) << c.args.join(' ').toStdString();
        EXPECT_EQ(toHex(line.drain(10ms)), "") << c.args.join(' ').toStdString();
    }
}

// The port given here is a working one, so status 2 and the empty line come from the arguments
// alone. Standard error is compared as a whole: a second message or a missing line break fails the
// test as well.
TEST(VelnoSend, BadArgumentsAndUsageSendNothingAndExitTwo) {
    // The timeout 429496730 is chosen for its product: five times it is 2147483650, just above
    // 2147483647, the largest signed 32-bit number. The value with twenty nines does not even fit
    // 64 bits. Columns in the send-bytes messages count from 1 over the words joined by blanks, so
    // in '1B 4' the lone digit stands in column 4.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"send", "CL", "300"},
         "velno: send: Clear Screen: Page '300' is out of range; enter a whole number from 0 to "
         "255\n"},
        {{"send", "LI", "1", "2"},
         "velno: send: LINE: expected X2, a whole number from 0 to 32767\n"},
        {{"send", "XYZ"},
         "velno: send: unknown command 'XYZ': expected two code letters or a button caption\n"},
        {{"send", "BD", "1", "2", "3"},
         "velno: send: BMP Direct Print: expected print-bmp FILE X Y LAYER, which sends the file "
         "after the header\n"},
        {{"baud", "76800"},
         "velno: baud: expected a rate: 2400, 4800, 9600, 19200, 28800, 38400, 57600 or 115200, "
         "got '76800'\n"},
        {{"print-bmp", "/nonexistent/a.bmp"},
         "velno: print-bmp: Cannot open /nonexistent/a.bmp. Check that it exists and that you may "
         "read it, or write in its folder when it is the image ROM file.\n"},
        {{"print-bmp", "a.bmp", "--layer", "256"},
         "velno: print-bmp: --layer '256': enter a whole number from 0 to 255\n"},
        {{"--timeout", "0", "id"},
         "velno: --timeout: expected a time in milliseconds from 1 to 3600000, got '0'\nTry "
         "'velno --help'.\n"},
        // Above the longest bound: no bound derived from it (the erase's five times) may
        // overflow on its way to a timer.
        {{"--timeout", "3600001", "id"},
         "velno: --timeout: expected a time in milliseconds from 1 to 3600000, got '3600001'\n"
         "Try 'velno --help'.\n"},
        {{"--timeout", "429496730", "download", "."},
         "velno: --timeout: expected a time in milliseconds from 1 to 3600000, got '429496730'\n"
         "Try 'velno --help'.\n"},
        {{"--timeout=99999999999999999999", "id"},
         "velno: --timeout: expected a time in milliseconds from 1 to 3600000, got "
         "'99999999999999999999'\nTry 'velno --help'.\n"},
        {{"--frobnicate", "id"}, "velno: unknown option '--frobnicate'\nTry 'velno --help'.\n"},
        {{}, "velno: no command given\nTry 'velno --help'.\n"},
        {{"demo", "spiral"},
         "velno: demo: expected text1, text2, text3, line, box, circle or ellipse (or the "
         "button's caption), got 'spiral'\n"},
        {{"send-bytes", "1B", "4"},
         "velno: send-bytes: '1B 4': column 4: '4' has an odd number of hex digits; a byte takes "
         "two (for text, put it in double quotes)\n"},
        {{"send-bytes", "\"A\\xZ1\""},
         "velno: send-bytes: '\"A\\xZ1\"': column 3: expected two hex digits after \\x\n"},
    };
    for (const auto& c : cases) {
        FakeModule line;
        Velno velno(on(line, c.args));
        EXPECT_EQ(velno.finish(), 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(velno.err, c.message);
        EXPECT_EQ(toHex(line.drain(10ms)), "") << c.args.join(' ').toStdString();
    }
}

// A port that does not open has its own status, 3, apart from 2 for wrong arguments and 1 for a
// module that does not answer. Of the message only the port's name is required here.
TEST(VelnoSend, APortThatCannotBeOpenedExitsThree) {
    Velno velno({"--port", "/nonexistent/ttyX", "send", "CL", "0"});
    EXPECT_EQ(velno.finish(), 3);
    EXPECT_NE(velno.err.find("/nonexistent/ttyX"), std::string::npos) << velno.err;
}

TEST(VelnoSend, HelpListsEveryOptionForEachCommand) {
    const QStringList commands = {"send",      "id",       "free", "baud",
                                  "print-bmp", "download", "run",  "demo"};
    Velno general({"--help"});
    ASSERT_EQ(general.finish(), 0);
    // The two blanks before and the one after the name tie the match to a row of the command list;
    // a short name such as run could otherwise be found inside a sentence.
    for (const QString& command : commands)
        EXPECT_NE(general.out.find("  " + command.toStdString() + " "), std::string::npos)
            << command.toStdString();
    // The added first entry stands for the general help, and the others ask for the help of one
    // command. The options common to all commands, the exit statuses and the default timeout have
    // to appear in each of these texts, so a fact dropped from a single command's help is found.
    for (const QString& command : QStringList{""} + commands) {
        Velno help(command.isEmpty() ? QStringList{"--help"} : QStringList{command, "--help"});
        ASSERT_EQ(help.finish(), 0);
        for (const char* option :
             {"--port", "--baud", "--timeout", "1 to 3600000 (an hour)", "--help", "0  done",
              "1  the module did not answer", "2  usage", "3  the port could not be opened",
              "2000, as in the panel; erasing the flash may take 5 times"})
            EXPECT_NE(help.out.find(option), std::string::npos)
                << command.toStdString() << " " << option;
        EXPECT_EQ(help.out.find('{'), std::string::npos) << help.out; // every fact filled in
    }
    // The rates in the help are the same list, in the same order, as in the refusal of an unknown
    // rate above. A rate added to the program has to be added in both tests.
    Velno baud({"baud", "--help"});
    ASSERT_EQ(baud.finish(), 0);
    EXPECT_NE(baud.out.find("RATE is one of 2400, 4800, 9600, 19200, 28800, 38400, 57600 or "
                            "115200.\n"),
              std::string::npos)
        << baud.out;
    // These three options belong to print-bmp alone, so they are looked for in its own help and
    // not in the loop over all commands.
    Velno print({"print-bmp", "--help"});
    ASSERT_EQ(print.finish(), 0);
    for (const char* option : {"--x N", "--y N", "--layer N"})
        EXPECT_NE(print.out.find(option), std::string::npos) << option;
}

// The lines of a text with every run of blanks made one blank.
std::vector<std::string> squeezedLines(const std::string& text) {
    // Starts with one empty line so that back() is valid from the first character on. A text that
    // ends with a line break leaves an empty last line.
    std::vector<std::string> lines(1);
    for (char c : text) {
        // A blank is kept only after a character that is not a blank, so blanks at the start of a
        // line vanish and a run inside it shrinks to one: "  CL   Clear Screen" becomes "CL Clear
        // Screen". A run at the end still leaves one blank.
        if (c == '\n')
            lines.emplace_back();
        else if (c != ' ' || (!lines.back().empty() && lines.back().back() != ' '))
            lines.back() += c;
    }
    return lines;
}

// Completeness is checked against the command index itself, so a new command is covered without a
// change here. The form of the ranges is checked only on the rows written out below.
TEST(VelnoCommands, TheListingCoversTheWholeIndexWithEveryArgumentsRange) {
    Velno velno({"commands"});
    ASSERT_EQ(velno.finish(), 0) << velno.err;
    const std::vector<std::string> lines = squeezedLines(velno.out);
    // Every command of the index has its row: by its code, or by its caption where it has none.
    for (const CommandEntry& entry : commandIndex()) {
        // The blank at the end makes the caption match as a whole, so a longer caption that merely
        // begins with the same words does not count as this command's row.
        const std::string start =
            entry.code.empty() ? std::string(entry.caption) + " "
                               : std::string(entry.code) + " " + std::string(entry.caption) + " ";
        // rfind with position 0 can match only at the start of the line, which makes it a test for
        // a prefix.
        const bool listed = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(start, 0) == 0;
        });
        EXPECT_TRUE(listed) << start << "\n" << velno.out;
    }
    // A few rows written out: the ranges are the field rules'.
    for (const char* row :
         {"CL Clear Screen Page byte 0..255", "BL Backlight Backlight flag 0..1",
          "VE Contrast Contrast contrast 200..500",
          "FS Font Style Bold byte 0..255, Inverse flag 0..1, Underline flag 0..1",
          "OF Offset X signed offset -128..127, Y word 0..32767",
          "BF BOX FILL X1 word 0..32767, Y1 word 0..32767, X2 word 0..32767, Y2 word 0..32767, "
          "LOGIC byte 0..255",
          "ID GetID none", "Back Space none"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end()) << row;
}

// The cases ask for help before and after the command's name and write names in small letters, so
// neither the order nor the case may matter. The 7 bytes told for Offset are ESC, two letters and
// two numbers of two bytes.
TEST(VelnoCommands, SendNameHelpShowsThatCommandAndVersionTheProjects) {
    const struct {
        QStringList args;
        int status;
        const char* start; // of standard output, or of standard error when it fails
    } cases[] = {
        {{"send", "line to", "--help"}, 0, "Usage: velno send LT | \"LINE TO\" X Y\n"},
        {{"send", "--help", "of"},
         0,
         "Usage: velno send OF | \"Offset\" X Y\n\nArguments: X signed offset -128..127, Y "
         "word 0..32767\nOn the line: ESC \"OF\" and the arguments, 7 bytes in all.\n"},
        {{"send", "PRINT", "--help"},
         0,
         "Usage: velno send \"Print on Text layer (PRINT)\" | PRINT TEXT\n"},
        {{"send", "NOPE", "--help"},
         2,
         "velno: send: unknown command 'NOPE': velno commands lists them\nTry 'velno --help'.\n"},
        {{"commands", "x"}, 2, "velno: commands takes no argument\n"},
        {{"--version"}, 0, "velno " VELNO_VERSION "\n"},
        {{"send", "CL", "--version"}, 0, "velno " VELNO_VERSION "\n"},
    };
    for (const auto& c : cases) {
        Velno velno(c.args);
        EXPECT_EQ(velno.finish(), c.status) << c.args.join(' ').toStdString();
        // Help and version belong on standard output, refusals on standard error; the expected
        // status picks the stream. Only the start is compared, so the rest of a help text can
        // change without touching this table.
        const std::string& got = c.status == 0 ? velno.out : velno.err;
        EXPECT_EQ(got.substr(0, std::string(c.start).size()), c.start)
            << c.args.join(' ').toStdString();
    }
}

// What the user typed or what a file contains can hold control bytes that would act on the
// terminal when a message quotes them. The cases require them as escapes such as \x1B, and they
// also cover ports that are unnamed, repeated or no serial port.
TEST(VelnoMessages, RawBytesAreShownEscapedAndBadPortsAreNamed) {
    TempDir dir;
    const auto path = [&](const char* name) { return (dir.path() / name).string(); };
    fixture::writeFile(path("nul.velno"), text(std::string_view("CL 0\n\0\n", 7)));
    fixture::writeFile(path("bytes.velno"), text("CL 0\n\xFF\xFE\x1B[2J 1\n"));
    // An ordinary file that a case below names as a port. Its contents are compared again after
    // the loop, since a program that took it for a serial line could write its command into it.
    fixture::writeFile(path("regular"), text("CL 0\n"));
    FakeModule line;
    const QString port = line.port();
    // A second name for the same pseudo-terminal. Comparing the names as typed would not notice
    // that one module is addressed twice; the message still has to show the alias as it was given.
    std::filesystem::create_symlink(port.toStdString(), path("alias"));
    const auto q = [](const std::string& s) { return QString::fromStdString(s); };
    // The two run cases name no port at all: the error in the script has to be told before a port
    // is asked for.
    const struct {
        QStringList args;
        int status;
        std::string start; // of standard error
    } cases[] = {
        {{"run", q(path("nul.velno"))},
         2,
         path("nul.velno") + ":2:1: expected a command (two code letters or a button caption) "
                             "or wait, baud, download, print-bmp, bytes; got '\\x00'\n"},
        {{"run", q(path("bytes.velno"))},
         2,
         path("bytes.velno") +
             ":2:1: expected a command (two code letters or a button caption) "
             "or wait, baud, download, print-bmp, bytes; got '\\xFF\\xFE\\x1B[2J'\n"},
        {{"--port", port, "send", "\x1b[2J\x07"},
         2,
         "velno: send: unknown command '\\x1B[2J\\x07': expected two code letters"},
        {{"--port", port, "send", "CL", "1\n\t2"},
         2,
         "velno: send: Clear Screen: Page '1\\n\\t2' is not a number"},
        {{"--port", "", "send", "CL", "0"}, 2, "velno: --port: expected a port name, got ''\n"},
        {{"--port=", "id"}, 2, "velno: --port: expected a port name, got ''\n"},
        {{"--port", port, "--port", port, "send", "CL", "0"},
         2,
         "velno: --port: '" + port.toStdString() + "' is given twice\n"},
        {{"--port", port, "--port", q(path("alias")), "send", "CL", "0"},
         2,
         "velno: --port: '" + path("alias") + "' is given twice\n"},
        {{"--port", "/dev/null", "send", "CL", "0"},
         3,
         "velno: /dev/null: /dev/null is not a serial port\n"},
        {{"--port", q(path("regular")), "send", "CL", "0"},
         3,
         "velno: " + path("regular") + ": " + path("regular") + " is not a serial port\n"},
        {{"--port", q(dir.path().string()), "id"},
         3,
         "velno: " + dir.path().string() + ": " + dir.path().string() + " is not a serial port\n"},
    };
    // One fake module serves all the cases here, because its port name is already part of the
    // table. None of the cases may send anything, so draining after each one is enough to keep
    // them apart.
    for (const auto& c : cases) {
        Velno velno(c.args);
        EXPECT_EQ(velno.finish(), c.status) << c.args.join(' ').toStdString();
        EXPECT_EQ(velno.err.substr(0, c.start.size()), c.start) << c.args.join(' ').toStdString();
        EXPECT_EQ(toHex(line.drain(10ms)), "") << c.args.join(' ').toStdString();
    }
    EXPECT_EQ(fixture::readFile(path("regular")), text("CL 0\n")); // never written to
    // Arguments that are not UTF-8 (a shell passes the bytes; QProcess cannot): quoted with
    // their bytes escaped, and PRINT still sends the very bytes typed.
    const auto viaShell = [&](const std::string& printfArgs) {
        // With sh -c the first word after the command becomes $0 and the next one $1, so the
        // program and the port need no quoting of their own. exec replaces the shell, and the exit
        // code and standard error read from the process are then those of velno.
        return QStringList{"-c", QString::fromStdString("exec \"$0\" --port \"$1\" " + printfArgs),
                           QStringLiteral(VELNO_PATH), port};
    };
    {
        QProcess shell;
        // printf turns the octal escapes into the bytes FF and FE, which cannot begin a character
        // in UTF-8. The message has to show those bytes and not a replacement character.
        shell.start("/bin/sh", viaShell("send \"$(printf '\\377\\376')\""));
        ASSERT_TRUE(shell.waitForFinished(10000));
        EXPECT_EQ(shell.exitCode(), 2);
        EXPECT_EQ(shell.readAllStandardError().toStdString(),
                  "velno: send: unknown command '\\xFF\\xFE': expected two code letters or a "
                  "button caption\n");
        EXPECT_EQ(toHex(line.drain(10ms)), "");
    }
    {
        QProcess shell;
        // Octal 307 and 321 are the bytes C7 and D1. They have to come out between the letters and
        // the closing zero unchanged, not converted by way of a text type.
        shell.start("/bin/sh", viaShell("send GPRINT \"$(printf 'A\\307\\321')\""));
        ASSERT_TRUE(shell.waitForFinished(10000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        EXPECT_EQ(toHex(line.drain(10ms)), "1B 50 52 41 C7 D1 00");
    }
    // The module's answer quoted in a message: a control byte as its escape.
    line.after(hex("1B 49 44"), hex("41 1B 43"));
    // The generous timeout is only an upper limit: the command ends as soon as the three bytes are
    // in. The middle byte, here 1B, is the one shown as a character, with all three in hex after
    // it.
    Velno id(on(line, {"--timeout", "10000", "id"}));
    EXPECT_EQ(id.finish(), 0) << id.err;
    EXPECT_EQ(id.out, "\\x1B (41 1B 43)\n");
}

TEST(VelnoRun, AScriptFromStandardInputRunsAsAFileDoes) {
    const struct {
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
        // write() only queues the data; it flows into the pipe while finish() turns the event
        // loop, which matters for a script far larger than a pipe holds. Closing the channel takes
        // effect after the queued bytes and gives velno the end of its input, without which it
        // would go on waiting for more.
        velno.process.write(c.script.data(), static_cast<qint64>(c.script.size()));
        velno.process.closeWriteChannel();
        EXPECT_EQ(velno.finish(), c.status) << velno.err;
        EXPECT_EQ(velno.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(toHex(line.drain(10ms)), c.sent);
    }
}

// The long wait between the two commands is the place where the signal has to strike. Status 130
// is the usual 128 plus 2, the number of SIGINT.
TEST(VelnoRun, CtrlCEndsTheRunningScriptWithNoFurtherByteAndExits130) {
    TempDir dir;
    const auto script = dir.path() / "long.velno";
    fixture::writeFile(script, text("CL 0\nwait 60s\nCL 1\n"));
    FakeModule line;
    Velno velno(on(line, {"run", QString::fromStdString(script.string())}));
    // Reading the first command before sending the signal makes sure that velno is up and inside
    // the script. A signal sent earlier could reach it while it is still starting.
    EXPECT_EQ(toHex(line.next(4, 10s)), "1B 43 4C 00");
    ASSERT_EQ(::kill(static_cast<pid_t>(velno.process.processId()), SIGINT), 0);
    EXPECT_EQ(velno.finish(), 130) << velno.err;
    EXPECT_EQ(toHex(line.drain(10ms)), "");
}

// The answers are scripted on the question's bytes, so they cannot arrive before velno has asked.
// The cases cover a full answer, a leftover byte in front of it and an answer that stays
// incomplete.
TEST(VelnoQuery, AnswersArePrintedAndSilenceEndsWithinTheBound) {
    {
        FakeModule line;
        line.after(hex("1B 49 44"), hex("41 42 43"));
        Velno velno(on(line, {"--timeout", "10000", "id"}));
        EXPECT_EQ(toHex(line.next(3)), "1B 49 44");
        EXPECT_EQ(velno.finish(), 0) << velno.err;
        EXPECT_EQ(velno.out, "B (41 42 43)\n");
    }
    {
        FakeModule line;
        // The answer E8 03 is 03E8 hex, low byte first, and prints as 1000. If the leftover 99
        // were taken as its first byte, the result would be E899 hex, 59545, so velno has to
        // discard old input before it asks.
        line.send(hex("99")); // stale: came before the question
        line.after(hex("1B 52 46"), hex("E8 03"));
        Velno velno(on(line, {"--timeout", "10000", "free"}));
        EXPECT_EQ(toHex(line.next(3)), "1B 52 46");
        EXPECT_EQ(velno.finish(), 0) << velno.err;
        EXPECT_EQ(velno.out, "1000\n");
    }
    // One byte short of each answer: the wait ends at the bound given.
    for (const char* query : {"id", "free"}) {
        FakeModule line;
        const bool id = std::string(query) == "id";
        // Here the answer is tied to the number of bytes received, three for either question.
        // GetID needs three bytes and gets two, Read Buffer Free needs two and gets one; a partial
        // answer must count as none, with nothing printed on standard output.
        line.after(3, id ? hex("41 42") : hex("E8"));
        Velno velno(on(line, {"--timeout", "100", query}));
        EXPECT_EQ(line.next(3).size(), 3u);
        EXPECT_EQ(velno.finish(), 1);
        EXPECT_EQ(velno.err, "velno: " + line.slavePath() + ": the module did not answer " +
                                 (id ? "GetID" : "Read Buffer Free") + " within 100 ms\n");
        EXPECT_EQ(velno.out, "");
    }
}

// The expected bytes are produced here with the same classes that hold the demonstration, then
// compared with what the separate process sends. Both start from a new random source, so one extra
// or missing draw on either side shifts what follows and shows up.
TEST(VelnoDemo, SendsTheWholeDemonstrationFromThePanelsRandomSource) {
    // A fresh start of the panel: its random source from the beginning.
    PanelRandom random;
    DemoRun run(DemoKind::TextDemo3, random);
    Bytes want = run.clearPacket();
    // nextCycle() gives an empty result after the last cycle, which ends the loop. The packets are
    // joined in order because the line shows a stream without their borders.
    while (const auto cycle = run.nextCycle())
        for (const Bytes& packet : cycle->packets)
            want.insert(want.end(), packet.begin(), packet.end());
    // Guards the expectation itself: without the clear command in front there would be nothing
    // sensible to compare, and the test stops before it starts velno.
    ASSERT_EQ(toHex(Bytes(want.begin(), want.begin() + 4)), "1B 43 4C 00");
    FakeModule line;
    Velno velno(on(line, {"--baud", "115200", "demo", "Text Demo 3"}));
    const Bytes got = line.next(want.size(), 30s);
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    EXPECT_EQ(toHex(got), toHex(want));
    EXPECT_EQ(toHex(line.drain(10ms)), "");
}

// The rate goes to the module as the one-byte code 08, not as the number 115200. These four bytes
// are all that is sent, and the command succeeds without an answer.
TEST(VelnoBaud, TellsTheModuleTheRateOptionFirst) {
    FakeModule line;
    Velno velno(on(line, {"baud", "115200"}));
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    EXPECT_EQ(toHex(line.drain(10ms)), "1B 52 53 08");
}

// A folder with one small image: a record of 8 + 64 bytes, so one page.
struct ImageFolder {
    TempDir dir;
    Bytes rom;
    // Builds the image ROM from the folder in this process; the tests compare what velno sends and
    // stores with this result. 32 pixels at one bit make 4 bytes a row, and 16 rows make the 64
    // bytes of picture data.
    ImageFolder() {
        fixture::writeFile(dir.path() / "a.bmp", fixture::makeBmp({32, 16, 1, 3}));
        const ImageRomBuild build = buildImageRomInFolder(dir.path());
        rom = build.rom;
    }
    QString path() const { return QString::fromStdString(dir.path().string()); }
    // The ROM as it travels, filled up with zeros to a whole page of 256 bytes. This holds for a
    // ROM of one page only, since resize() would cut off a longer one.
    Bytes page() const {
        Bytes out = rom;
        out.resize(256, 0);
        return out;
    }
};

// Follows one complete download step by step, and the program must not send the next part before
// the module's byte for the previous one. The fake module stays silent until the stated number of
// bytes has come.
TEST(VelnoDownload, SendsTheImageRomByteForByteToAScriptedModule) {
    ImageFolder images;
    ASSERT_EQ(images.rom.size(), 8u + 64u + 4u);
    // The module: "K" after the request, a ready byte after "ErasE" and after the page.
    FakeModule line;
    // The counts are totals since the start: 10 bytes of request, 17 with the page count and
    // "ErasE", and 278 with the page and its five closing letters. A change in the length of one
    // part moves all the counts after it.
    line.after(10, text("K")).after(17, hex("01")).after(17 + 256 + 5, hex("01"));
    Velno velno(on(line, {"--timeout", "10000", "download", images.path()}));
    EXPECT_EQ(toHex(line.next(10, 10s)), "1B 45 56 61 70 7A 65 61 74 64");
    EXPECT_EQ(toHex(line.next(7)), "01 00 45 72 61 73 45");
    const Bytes page = line.next(256 + 5);
    EXPECT_EQ(toHex(page), toHex(images.page()) + " 57 72 69 74 45");
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    // The size told is 48 hex, 72 bytes: the record's 8 + 64 without the 4 bytes that close the
    // ROM. The 32 characters compared reach exactly to the page counter, and what follows it is
    // searched for separately.
    EXPECT_EQ(velno.out.substr(0, 32), "a.bmp Add..\nTotal Size : 48h\n1/1");
    EXPECT_NE(velno.out.find(" pages 100%"), std::string::npos) << velno.out;
    EXPECT_EQ(velno.out.substr(velno.out.size() - 16), "Download Done !\n");
    EXPECT_EQ(toHex(line.drain(10ms)), "");
    // The folder's image ROM, written once the port had opened.
    EXPECT_EQ(toHex(fixture::readFile(images.dir.path() / "BmpImage.Rom")), toHex(images.rom));
}

// Status 3 has to leave no trace in the folder. Writing the image ROM before opening the port
// would replace a good file although no module was ever reached.
TEST(VelnoDownload, APortThatCannotBeOpenedLeavesTheFolderAsItWas) {
    TempDir dir;
    fixture::writeFile(dir.path() / "a.bmp", fixture::makeBmp({32, 16, 1, 3}));
    const auto rom = dir.path() / "BmpImage.Rom";
    // The order matters because both rounds use the same folder: first there is no ROM file and
    // none may appear, then an older one is put there and has to keep its contents. One port name
    // does not exist, the other is a device but not a serial port.
    for (const bool before : {false, true}) {
        if (before)
            fixture::writeFile(rom, text("an older image ROM"));
        for (const QString& port : {QString("/nonexistent/ttyX"), QString("/dev/null")}) {
            Velno velno({"--port", port, "download", QString::fromStdString(dir.path().string())});
            EXPECT_EQ(velno.finish(), 3) << velno.err;
            EXPECT_EQ(velno.err.rfind("velno: " + port.toStdString() + ": ", 0), 0u) << velno.err;
            if (before)
                EXPECT_EQ(fixture::readFile(rom), text("an older image ROM"));
            else
                EXPECT_FALSE(std::filesystem::exists(rom));
        }
    }
}

// The warning is no error: the run goes on to the port and ends with the port's status. Comparing
// from the very start of standard error also proves that the ordinary picture b.bmp is not named
// before w.bmp.
TEST(VelnoDownload, NamesAWhiteFirstPictureBeforeThePortIsOpened) {
    TempDir dir;
    fixture::writeFile(dir.path() / "b.bmp", fixture::makeBmp({32, 16, 1, 3}));
    fixture::writeFile(dir.path() / "w.bmp", fixture::makeBmp({32, 16, 1, 3, true}));
    Velno velno(
        {"--port", "/nonexistent/ttyX", "download", QString::fromStdString(dir.path().string())});
    EXPECT_EQ(velno.finish(), 3) << velno.err;
    EXPECT_EQ(velno.err.rfind("velno: w.bmp: white is 0: BMP Print will show it inverted\n"
                              "velno: /nonexistent/ttyX: ",
                              0),
              0u)
        << velno.err;
}

// The fake module plays its part up to a certain point and then falls silent or answers wrongly.
// After the message the line must stay quiet, so velno may not carry on with the next step of the
// download.
TEST(VelnoDownload, EachFailureEndsWithThePanelsMessageAndNothingAfterIt) {
    ImageFolder images;
    struct Failure {
        const char* name;
        std::function<void(FakeModule&)> script; // the module's part until it fails
        std::size_t read;                        // what it reads by then
        const char* message;
        int exitCode;
    };
    // The bytes read tell how far the download got: 10 is the request alone, 17 adds the page
    // count and "ErasE". An "X" in place of the "K" marks a module that answers but cannot take
    // the download.
    const Failure failures[] = {
        {"no answer to the request", [](FakeModule&) {}, 10, kNoAnswer, 1},
        {"an old module", [](FakeModule& l) { l.after(10, text("X")); }, 10, kOldModule, 1},
        {"no ready byte after ErasE", [](FakeModule& l) { l.after(10, text("K")); }, 17,
         kCommunication, 1},
    };
    for (const Failure& f : failures) {
        FakeModule line;
        f.script(line);
        // The expected constants are the Korean texts, hence --language ko. The short timeout only
        // keeps the silent cases quick.
        Velno velno(on(line, {"--language", "ko", "--timeout", "100", "download", images.path()}));
        EXPECT_EQ(line.next(f.read).size(), f.read) << f.name;
        EXPECT_EQ(velno.finish(), f.exitCode) << f.name;
        EXPECT_EQ(velno.err, "velno: " + line.slavePath() + ": " + f.message + "\n") << f.name;
        EXPECT_EQ(toHex(line.drain(10ms)), "") << f.name;
    }
    // Refused before anything is sent.
    TempDir empty;
    // An empty folder is a mistake in the input and not of the line, so the status is 2, yet the
    // message carries the port's name in front.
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
    // Ten such records would be 96080 bytes and still fit; the eleventh brings them to 105688 and
    // over the limit. Numbering from 10 keeps the names equally long.
    for (int i = 0; i < 11; ++i) // 11 x 9608 bytes of records: more than 102400
        fixture::writeFile(folder("large") / ("p" + std::to_string(10 + i) + ".bmp"),
                           fixture::makeBmp({320, 240, 1, std::uint8_t(i + 1)}));
    std::filesystem::create_directory(folder("one"));
    fixture::writeFile(folder("one") / "a.bmp", fixture::makeBmp({32, 16, 1, 3}));
    std::filesystem::create_directory(folder("two pages")); // 8 + 320 bytes of record
    // 320 pixels at one bit are 40 bytes a row, so 8 rows give 320 bytes. With the 8 bytes of its
    // head the record is longer than one page of 256, which leaves a border between two pages at
    // which to stop.
    fixture::writeFile(folder("two pages") / "wide.bmp", fixture::makeBmp({320, 8, 1, 5}));

    struct Failure {
        const char* name;
        const char* folder;
        std::function<void(FakeModule&)> module; // its part until it fails
        std::size_t read;                        // what it reads by then
        bool stop;                               // velno is stopped once it has read that
        int exitCode;
        bool namesPort;     // the English text names the port, else the folder
        bool beforePort;    // told before any port: "download: " instead of the port
        const char* korean; // the designed text; "{folder}" stands for the folder's path
    };
    // clang-format off
    const Failure failures[] = {
        {"no folder", "missing", [](FakeModule&) {}, 0, false, 2, false, true,
         "파일을 찾을 수 없습니다. : {folder}"},
        {"empty folder", "empty", [](FakeModule&) {}, 0, false, 2, false, false,
         "BMP파일이 없습니다."},
        {"too large", "large", [](FakeModule&) {}, 0, false, 2, false, false,
         "다운로드할 수 있는 파일 사이즈를 초과하였습니다. 최대 102400 byte 까지 가능합니다. : "},
        {"no answer", "one", [](FakeModule&) {}, 10, false, 1, true, false,
         "RS232C 접속이 안되있거나, 전원연결이 안되있거나, 이전버젼의 VELNO모듈입니다. 이전 "
         "버젼의 업그레이드는 본사에 문의하시기 바랍니다."},
        {"wrong answer", "one", [](FakeModule& l) { l.after(10, text("X")); }, 10, false, 1, true,
         false, "이전버젼의 VELNO모듈입니다. 이전 버젼의 업그레이드는 본사에 문의하시기 바랍니다."},
        {"no answer before a page", "one", [](FakeModule& l) { l.after(10, text("K")); }, 17,
         false, 1, true, false,
         "RS232C 통신 에러입니다. 케이블 상태나 전원상태, PC의 통신설정 상태를 점검해 보십시요. "},
        {"cancelled", "two pages",
         [](FakeModule& l) { l.after(10, text("K")).after(17, hex("01")); }, 17 + 261, true, 1,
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
    // Covers the Unicode blocks of Hangul letters, compatibility letters and whole syllables. A
    // single Korean character left in an English message is enough to fail.
    const QRegularExpression hangul(QStringLiteral("[\\x{1100}-\\x{11FF}\\x{3130}-\\x{318F}"
                                                   "\\x{AC00}-\\x{D7A3}]"));
    // The first two languages set LANG to the opposite of the option, so the option has to win;
    // the last two give no option and leave the choice to LANG. Each failure is played under all
    // four.
    for (const auto& language : languages) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(language.name) + ", " + f.name);
            const std::string path = folder(f.folder).string();
            FakeModule line;
            // The module's part is scripted before velno starts, so the answers are ready when the
            // first bytes arrive.
            f.module(line);
            // The case that is stopped gets 10 s, so that the module's silence cannot end the
            // download before the signal does. The other cases wait for that silence and are kept
            // short with 100 ms.
            Velno velno(
                on(line, language.option + QStringList{"--timeout", f.stop ? "10000" : "100",
                                                       "download", QString::fromStdString(path)}),
                language.lang);
            // The failure has to come at the right step: the bytes up to it are read first, and
            // only then is velno stopped or left to its timeout. The folder cases expect no bytes
            // and go straight on.
            if (f.read > 0) {
                EXPECT_EQ(line.next(f.read, 10s).size(), f.read);
            }
            if (f.stop)
                velno.process.terminate(); // what Ctrl-C does as well
            EXPECT_EQ(velno.finish(), f.exitCode) << velno.err;
            EXPECT_EQ(toHex(line.drain(10ms)), "");
            const std::string where = f.beforePort ? "download" : line.port().toStdString();
            if (language.korean) {
                // The whole Korean text is compared, with the folder's path put in where the
                // designed text has its mark. The English wording is left open, apart from holding
                // no Hangul and naming the port or the folder.
                QString designed = QString::fromUtf8(f.korean);
                designed.replace(QLatin1String("{folder}"), QString::fromStdString(path));
                EXPECT_EQ(velno.err, "velno: " + where + ": " + designed.toStdString() + "\n");
            } else {
                const QString err = QString::fromStdString(velno.err);
                EXPECT_FALSE(err.contains(hangul)) << velno.err;
                EXPECT_EQ(velno.err.rfind("velno: " + where + ": ", 0), 0u) << velno.err;
                // The prefix usually holds the port already, so the search for the name begins
                // behind it; otherwise the prefix alone would satisfy the check.
                const std::string named = f.namesPort ? line.port().toStdString() : path;
                // Named in the text itself, not only in the prefix.
                EXPECT_NE(velno.err.find(named, ("velno: " + where + ": ").size()),
                          std::string::npos)
                    << velno.err;
            }
        }
    }
}

// --language takes en or ko; anything else is a usage error before anything is done.
TEST(VelnoLanguage, ABadLanguageIsAUsageError) {
    // The option is tried before and after the command, with a wrong value, with none after the
    // equals sign, and as the last word. The command itself would succeed, so empty standard
    // output shows that it was not run.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--language", "fr", "commands"},
         "velno: --language: expected en or ko, got 'fr'\nTry 'velno --help'.\n"},
        {{"commands", "--language="},
         "velno: --language: expected en or ko, got ''\nTry 'velno --help'.\n"},
        {{"commands", "--language"}, "velno: --language needs en or ko\nTry 'velno --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        Velno velno(c.args);
        EXPECT_EQ(velno.finish(), 2);
        EXPECT_EQ(velno.err, c.message);
        EXPECT_EQ(velno.out, "");
    }
    // Under a Korean system the same refusal is Korean.
    Velno korean({"--language", "xx"}, "ko_KR.UTF-8");
    // The option's own value is unusable here, so the language of the refusal comes from LANG. The
    // line that points to the help stays in English.
    EXPECT_EQ(korean.finish(), 2);
    EXPECT_EQ(korean.err,
              "velno: --language: en 또는 ko가 필요한데 'xx'입니다\nTry 'velno --help'.\n");
}

#if defined(VELNO_ROM_PATH) && defined(VELNO_SIM_PATH)
// velno-rom and velno-sim speak the language of the system or of --language like velno: their
// usage errors, refusals and help in Korean or English, the exit status the same in both.
TEST(VelnoLanguage, VelnoRomAndVelnoSimSpeakTheChosenLanguage) {
    const QString rom = QStringLiteral(VELNO_ROM_PATH);
    const QString sim = QStringLiteral(VELNO_SIM_PATH);
    const QString ko = QStringLiteral("ko_KR.UTF-8");
    const QString en = QStringLiteral("en_US.UTF-8");
    // In the rows with --language, LANG names the other language, so the option has to win. In two
    // of them it stands behind the faulty argument: the language has to be settled before the
    // first message is written.
    const struct {
        QString program;
        QStringList args;
        QString lang;
        int status;
        const char* err; // the whole of standard error
        const char* out; // the start of standard output
    } cases[] = {
        {rom,
         {"build"},
         ko,
         2,
         "velno-rom: build에는 폴더 하나가 필요합니다\nTry 'velno-rom --help'.\n",
         ""},
        {rom, {"build"}, en, 2, "velno-rom: build takes one folder\nTry 'velno-rom --help'.\n", ""},
        {rom,
         {"--language", "ko", "build", "/no/such/folder"},
         en,
         1,
         "velno-rom: /no/such/folder: 그런 폴더가 없습니다\n",
         ""},
        {rom,
         {"build", "/no/such/folder", "--language=en"},
         ko,
         1,
         "velno-rom: /no/such/folder: no such folder\n",
         ""},
        {rom,
         {"extract", "--bogus-count"},
         ko,
         2,
         "velno-rom: extract에는 파일 하나와 폴더 하나가 필요합니다\nTry 'velno-rom --help'.\n",
         ""},
        {rom, {"--help"}, ko, 0, "", "사용법: velno-rom COMMAND ...\n\nVELNO 패널이"},
        {rom, {"--help"}, en, 0, "", "Usage: velno-rom COMMAND ...\n\nBuilds, lists"},
        {sim,
         {"--baud", "x"},
         ko,
         2,
         "velno-sim: --baud에는 0..4000000 정수가 필요합니다\nTry 'velno-sim --help'.\n",
         ""},
        {sim,
         {"--baud", "x"},
         en,
         2,
         "velno-sim: --baud needs a whole number 0..4000000\nTry 'velno-sim --help'.\n",
         ""},
        {sim,
         {"--language", "ko", "--bogus"},
         en,
         2,
         "velno-sim: 알 수 없는 옵션 --bogus\nTry 'velno-sim --help'.\n",
         ""},
        {sim,
         {"--late-ready-page", "1", "--language", "en"},
         ko,
         2,
         "velno-sim: --late-ready-page and --late-ready-ms go together\nTry 'velno-sim "
         "--help'.\n",
         ""},
        {sim, {"--help"}, ko, 0, "", "사용법: velno-sim [options]\n가상 VELNO 모듈입니다."},
        {sim, {"--help"}, en, 0, "", "Usage: velno-sim [options]\nThe virtual VELNO module."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QFileInfo(c.program).fileName() + ' ' + c.args.join(' ') + " under " + c.lang)
                         .toStdString());
        // The third argument replaces velno by the program of the row, while the cleaned
        // environment and the way of waiting stay the same.
        Velno run(c.args, c.lang, c.program);
        EXPECT_EQ(run.finish(), c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
    }
}
#endif

// Follows the cancelled download more closely than the table of failures: the page count 02 00 is
// checked, and then the signal is sent when exactly one page has arrived. Unlike a script stopped
// by Ctrl-C, which ends with 130, a stopped download ends with 1 and says what state the flash is
// in.
TEST(VelnoDownload, StoppedBetweenTwoPagesItTellsHowManyReachedTheModule) {
    TempDir dir;
    // 8 + 320 bytes of record: two pages.
    fixture::writeFile(dir.path() / "wide.bmp", fixture::makeBmp({320, 8, 1, 5}));
    FakeModule line;
    // No ready byte is scripted for the time after the first page. velno therefore waits there
    // until the signal comes, and the second page cannot slip out before it.
    line.after(10, text("K")).after(17, hex("01"));
    Velno velno(on(line, {"--language", "ko", "--timeout", "10000", "download",
                          QString::fromStdString(dir.path().string())}));
    EXPECT_EQ(line.next(10, 10s).size(), 10u);
    EXPECT_EQ(toHex(line.next(7)), "02 00 45 72 61 73 45");
    EXPECT_EQ(line.next(261).size(), 261u);
    velno.process.terminate(); // what Ctrl-C does as well
    EXPECT_EQ(velno.finish(), 1);
    EXPECT_EQ(velno.err, "velno: " + line.slavePath() +
                             ": 다운로드를 취소하였습니다. 전체 2 페이지 중 1 페이지를 "
                             "보냈습니다. 모듈의 플래시 메모리에 있는 이미지는 완전하지 "
                             "않습니다.\n");
    EXPECT_EQ(toHex(line.drain(10ms)), "");
}

TEST(VelnoDownload, ProgressShowsARateOnlyOnceMeasuredAndTheTimeLeftAtTheLinesRate) {
    TempDir dir;
    // 8 + 640 bytes of record: three pages.
    fixture::writeFile(dir.path() / "wide.bmp", fixture::makeBmp({320, 16, 1, 5}));
    FakeModule line;
    // A ready byte follows the erase and each of the three pages. A page takes 261 bytes on the
    // line, 256 of data and the five letters of "WritE", so the module's answers come at 17, 278,
    // 539 and 800 bytes.
    line.after(10, text("K"))
        .after(17, hex("01"))
        .after(17 + 261, hex("01"))
        .after(17 + 2 * 261, hex("01"))
        .after(17 + 3 * 261, hex("01"));
    // A pseudo-terminal takes any rate; 2400 baud, 10 bits a byte: 261 bytes in 1.0875 s.
    Velno velno(on(line, {"--baud", "2400", "--timeout", "10000", "download",
                          QString::fromStdString(dir.path().string())}));
    EXPECT_EQ(line.next(10 + 7 + 3 * 261, 10s).size(), 10u + 7 + 3 * 261);
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    const std::vector<std::string> lines = squeezedLines(velno.out);
    // Gives an iterator that may be the end of the list, so the tests below assert that the line
    // exists before they read it.
    const auto starting = [&](const std::string& start) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    // The first page alone measures nothing: no rate, two pages left.
    ASSERT_NE(starting("1/3 pages"), lines.end()) << velno.out;
    // Two pages at 1.0875 s make 2.175 s, shown as 0:02; after the second page one is left and
    // 0:01 is shown. The time comes from the line's rate, not from the pseudo-terminal, which
    // passes the bytes on much faster.
    EXPECT_EQ(*starting("1/3 pages"), "1/3 pages 33% 0:02 left");
    ASSERT_NE(starting("2/3 pages"), lines.end()) << velno.out;
    // The measured rate depends on the machine, so only its unit and the time left behind it are
    // compared.
    EXPECT_NE(starting("2/3 pages")->find(" kB/s 0:01 left"), std::string::npos)
        << *starting("2/3 pages");
}

// Virtual modules in this process, each on its own pseudo-terminal.
struct VirtualModule {
    // Declared before the host that works on it, so that it is destroyed after the host.
    sim::ModuleModel model;
    std::unique_ptr<sim::PtyModuleHost> host;
    explicit VirtualModule(const sim::SimOptions& options = {}) {
        host = std::make_unique<sim::PtyModuleHost>(model, options);
        host->createPty();
    }
    QString port() const { return host->portName(); }
    // Compares only the ROM's own length from the start of the flash; the zeros that fill up the
    // last page are not looked at.
    bool flashHolds(const Bytes& rom) const {
        const Bytes& flash = model.flash().bytes();
        return std::equal(rom.begin(), rom.end(), flash.begin());
    }
};

// All four modules are served by this process while finish() turns the event loop, and velno talks
// to them at the same time. One failure makes the common status 1, but the other three have to be
// flashed completely.
TEST(VelnoDownload, FlashesSeveralVirtualModulesAtOnceAndOneFailingPortStopsNoOther) {
    ImageFolder images;
    VirtualModule a, b, c;
    sim::SimOptions mute;
    mute.noDownloadAnswer = true;
    VirtualModule silent(mute);
    // The 500 ms have to be long enough for the three good modules, which share one event loop,
    // and they are also what the silent one costs before it is given up.
    Velno velno({"--language", "ko", "--timeout", "500", "--port", a.port(), "--port", b.port(),
                 "--port", c.port(), "--port", silent.port(), "download", images.path()});
    EXPECT_EQ(velno.finish(), 1) << velno.err;
    EXPECT_TRUE(a.flashHolds(images.rom));
    EXPECT_TRUE(b.flashHolds(images.rom));
    EXPECT_TRUE(c.flashHolds(images.rom));
    EXPECT_EQ(velno.err, "velno: " + silent.port().toStdString() + ": " + kNoAnswer + "\n");
    for (const VirtualModule* m : {&a, &b, &c})
        EXPECT_NE(velno.out.find("\n" + m->port().toStdString() + "  done  "), std::string::npos)
            << velno.out;
    // The summary has a row for each port. The silent one carries its own status and the same
    // reason that went to standard error.
    EXPECT_NE(velno.out.find("\n" + silent.port().toStdString() + "  failed (1): " + kNoAnswer),
              std::string::npos)
        << velno.out;
}

// Two good lines stand in front of the faulty one, and neither may reach the module: the script
// has to be read to its end before the first byte goes out. Otherwise a typing error would leave
// the screen half drawn.
TEST(VelnoRun, AScriptWithAnErrorOnLineThreeSendsNothing) {
    TempDir dir;
    const auto script = dir.path() / "bench.velno";
    fixture::writeFile(script, text("CL 0\nLINE 30 10 300 200\nLINE 1 2\n"));
    FakeModule line;
    Velno velno(on(line, {"run", QString::fromStdString(script.string())}));
    EXPECT_EQ(velno.finish(), 2);
    EXPECT_EQ(velno.err,
              script.string() + ":3:9: LINE: expected X2, a whole number from 0 to 32767\n");
    EXPECT_EQ(toHex(line.drain(10ms)), "");
}

// Goes the whole way round: recorded bytes are written as a script, velno reads that script, and
// the same bytes have to come out.
TEST(VelnoRun, RecordedTrafficSavedAsAScriptIsSentAgainByteForByte) {
    // What the panel wrote in a session, as the traffic monitor recorded it.
    const Bytes recorded = [] {
        Bytes out;
        // The pieces are chosen for what a text file could spoil: line ends inside printed text, a
        // lone backspace byte, two bytes that are no ASCII, and the negative offset 80 FF, which
        // is -128.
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
    // The added wait sends nothing, so the expected bytes stay the same. It is understood as a
    // step of its own only because the written script ends its last line.
    fixture::writeFile(script, text(writeCommandScript(recorded).text + "wait 5ms\n"));
    FakeModule line;
    Velno velno(on(line, {"run", QString::fromStdString(script.string())}));
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    EXPECT_EQ(toHex(line.drain(10ms)), toHex(recorded));
}

// Mixes steps that send a command, change the rate, pause, download and print a file, with two
// modules receiving the same script. The picture to print lies in a subfolder and must not become
// part of the downloaded images, hence an image count of 1.
TEST(VelnoRun, ScriptStepsRunInOrderOnEveryPort) {
    ImageFolder images;
    std::filesystem::create_directory(images.dir.path() / "pics");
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
    // The sum is 4 + 4 + 278 + 78 + 9 = 373 bytes; the wait adds none. An equal count on both
    // ports shows that neither missed a step or got one twice.
    for (const VirtualModule* m : {&a, &b}) {
        EXPECT_EQ(m->model.flash().imageCount(), 1);
        EXPECT_TRUE(m->flashHolds(images.rom));
        EXPECT_EQ(m->host->bytesReceived(), kBytes);
    }
}

// Every file velno reads is a regular file of bounded size: a FIFO, a device or a huge file is
// refused at once with a message that names the reason, and nothing goes out.
TEST(VelnoFiles, WhatIsNoRegularFileOfBoundedSizeIsRefusedAtOnce) {
    TempDir dir;
    const std::string fifo = (dir.path() / "fifo").string();
    // Opening a FIFO for reading normally blocks until someone writes to it. Nobody does here, so
    // velno has to look at the kind of file first, or the run would never end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = (dir.path() / "huge.bmp").string();
    fixture::writeFile(huge, {});
    // Sets the size to 2147483648 bytes without writing any data. That is one more than a signed
    // 32-bit number can hold, so the size in the message also shows that it was not cut short.
    std::filesystem::resize_file(huge, 2ull << 30);
    const QString qfifo = QString::fromStdString(fifo);
    const struct {
        QStringList args;
        std::string message;
    } cases[] = {
        {{"print-bmp", "/dev/zero"},
         "velno: print-bmp: /dev/zero: is a device, not a regular file\n"},
        {{"print-bmp", qfifo}, "velno: print-bmp: " + fifo + ": is a FIFO, not a regular file\n"},
        {{"print-bmp", "--raw", QString::fromStdString(huge)},
         "velno: print-bmp: " + huge +
             ": is 2147483648 bytes; a file for BMP Direct Print may have at most 1 MiB "
             "(1048576 bytes)\n"},
        {{"run", "/dev/zero"}, "velno: /dev/zero: is a device, not a regular file\n"},
        {{"run", qfifo}, "velno: " + fifo + ": is a FIFO, not a regular file\n"},
        {{"--language", "ko", "download", qfifo},
         "velno: download: 파일 오픈 에러 :" + fifo + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        FakeModule line;
        Velno velno(on(line, c.args));
        EXPECT_EQ(velno.finish(), 2);
        EXPECT_EQ(velno.err, c.message);
        EXPECT_EQ(toHex(line.drain(10ms)), "");
    }
}

// A file that is not a one-bit BMP goes out only with --raw, then exactly as it is.
TEST(VelnoPrintBmp, AFileThatIsNotAOneBitBmpNeedsRaw) {
    TempDir dir;
    // A picture with 24 bits per pixel: a proper BMP, but not of the one-bit kind that is sent
    // without --raw.
    const Bytes colour = fixture::makeBmp({8, 2, 24, 3});
    const std::string path = (dir.path() / "colour.bmp").string();
    fixture::writeFile(path, colour);
    {
        FakeModule line;
        Velno velno(on(line, {"print-bmp", QString::fromStdString(path)}));
        EXPECT_EQ(velno.finish(), 2);
        EXPECT_EQ(velno.err, "velno: print-bmp: " + path +
                                 ": 24 bits per pixel: the module will not draw it; --raw sends it "
                                 "as it is\n");
        EXPECT_EQ(toHex(line.drain(10ms)), "");
    }
    FakeModule line;
    // The options stand on both sides of the file name, so their place must not matter.
    Velno velno(on(line, {"print-bmp", "--x", "300", QString::fromStdString(path), "--raw"}));
    // Behind the three bytes of the command come X as 2C 01 for 300, Y as 0 and the layer as 02.
    // Only X was given, so the other two are the defaults. The file follows at once and unchanged.
    Bytes expected = hex("1B 42 44 2C 01 00 00 02");
    expected.insert(expected.end(), colour.begin(), colour.end());
    EXPECT_EQ(toHex(line.next(expected.size(), 10s)), toHex(expected));
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    EXPECT_EQ(toHex(line.drain(10ms)), "");
}

} // namespace
} // namespace velno
