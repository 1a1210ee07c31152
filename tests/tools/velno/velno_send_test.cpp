// velno sending commands and bytes, listing them, asking the module and running demonstrations.
#include "testing/typed_entries.h"
#include "tests/tools/velno/velno_cli_case.h"

#include <map>
#include <sstream>

namespace velno {
namespace {

using namespace clitest;
using clitest::ImageFolder; // not velno::ImageFolder

// Each row pairs arguments with the exact packet. Numbers go out as two bytes, low byte first: 30
// is 1E 00, 300 is 2C 01, and the signed offset -1 is FF FF. PRINT has no code on the line, just
// its text, while GPRINT is wrapped in 1B 50 52 and a closing 00, with the typed \r\n escapes
// turned into 0D 0A.
TEST(VelnoSend, CommandsByCaptionOrCodeGoOutAsThePanelSendsThem) {
    const struct {
        QStringList args;
        const char* bytes;
    } cases[] = {
        {{"send", "LINE", "30", "10", "300", "200"}, "1B 4C 49 1E 00 0A 00 2C 01 C8 00"},
        {{"send", "LI", "30", "10", "300", "200"}, "1B 4C 49 1E 00 0A 00 2C 01 C8 00"},
        {{"send", "CL", "0"}, "1B 43 4C 00"},
        {{"send", "Clear Screen", "2"}, "1B 43 4C 02"},
        // The caption as designed, and as a person spells it.
        {{"send", "Line sytle", "2"}, "1B 4C 53 02"},
        {{"send", "Line style", "3"}, "1B 4C 53 03"},
        {{"send", "line", "style", "4"}, "1B 4C 53 04"},
        {{"send", "OF", "-1", "0"}, "1B 4F 46 FF FF 00 00"},
        {{"send", "PRINT", "TARVIMO VELNO"}, "54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F"},
        {{"send", "GPRINT", "A\\r\\n"}, "1B 50 52 41 0D 0A 00"},
        // The longest bound allowed, and its erase bound five times as long.
        {{"--timeout", "3600000", "send", "CL", "0"}, "1B 43 4C 00"},
        // Bytes as they stand: hex in words or in one, or text with escapes.
        {{"send-bytes", "1B", "43", "4C", "00"}, "1B 43 4C 00"},
        {{"send-bytes", "1b434c02"}, "1B 43 4C 02"},
        {{"send-bytes", "\"AT\\r\\n\\x1B\""}, "41 54 0D 0A 1B"},
    };
    for (const auto& c : cases) {
        // A new line for each row, so bytes left from one case cannot be counted in the next.
        FakeModule line;
        Velno velno(on(line, c.args));
        EXPECT_EQ(velno.finish(), 0) << velno.err;
        const Bytes want = hex(c.bytes);
        // Takes just the expected number of bytes, so a missing or wrong byte fails here and a
        // surplus one fails in the drain below.
        EXPECT_EQ(toHex(line.next(want.size())), toHex(want)) << c.args.join(' ').toStdString();
        EXPECT_EQ(toHex(line.drain(10ms)), "") << c.args.join(' ').toStdString();
    }
}

// Every refusal here must come before the first byte is sent. Columns count over the arguments
// joined by one blank: in '1B 4' the lone digit is at column 4. In "A\xZ1" the opening quote is
// column 1, so the backslash is column 3. The --timeout of 429496730 is chosen because five times
// it is 2147483650, just past the largest signed 32-bit number, 2147483647; the 20-digit one does
// not fit even 64 bits.
TEST(VelnoSend, BadArgumentsAndUsageSendNothingAndExitTwo) {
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
        // A rate no line runs at is the operator's mistake, not the port's.
        {{"--baud", "7", "id"},
         "velno: --baud: a line runs at 50 to 4000000 bits per second, not '7'\nTry 'velno "
         "--help'.\n"},
        {{"--baud", "4000001", "id"},
         "velno: --baud: a line runs at 50 to 4000000 bits per second, not '4000001'\nTry "
         "'velno --help'.\n"},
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
         "velno: send-bytes: '\"A\\xZ1\"': column 3: expected two hexadecimal digits after \\x\n"},
    };
    for (const auto& c : cases) {
        FakeModule line;
        Velno velno(on(line, c.args));
        EXPECT_EQ(velno.finish(), 2) << c.args.join(' ').toStdString();
        // The whole of standard error is compared, so an additional warning or a changed hint line
        // fails the row too.
        EXPECT_EQ(velno.err, c.message);
        // The line is there and could be opened, so silence on it shows that the arguments were
        // refused, not that the port was out of reach.
        EXPECT_EQ(toHex(line.drain(10ms)), "") << c.args.join(' ').toStdString();
    }
}

// Walks a table shared through testing/typed_entries.h. An entry with wire bytes must be sent
// exactly; an entry whose wire is null must be refused, and then its column and why are what the
// message has to contain.
TEST(VelnoSend, TypedBytesGoOutAsTypedOrNothingIsSentAndTheColumnIsNamed) {
    for (const testing::TypedEntry& c : testing::typedEntries()) {
        FakeModule line;
        // The entry is passed as one argument without a shell, so its blanks, quotes and
        // backslashes reach the program as typed.
        Velno velno(on(line, {"send-bytes", QString::fromUtf8(c.entry)}));
        const int status = velno.finish();
        if (c.wire) {
            EXPECT_EQ(status, 0) << c.entry << ": " << velno.err;
            const Bytes want = hex(c.wire);
            EXPECT_EQ(toHex(line.next(want.size())), toHex(want)) << c.entry;
        } else {
            EXPECT_EQ(status, 2) << c.entry;
            // Only this part is searched for, since the message also quotes the entry ahead of the
            // column, as in "send-bytes: '1B 4': column 4: ...".
            const std::string said = "column " + std::to_string(c.column) + ": " + c.why;
            EXPECT_NE(velno.err.find(said), std::string::npos) << c.entry << ": " << velno.err;
        }
        // Serves both branches: after a good entry it shows that nothing followed the expected
        // bytes, after a refused one that nothing was sent at all.
        EXPECT_EQ(toHex(line.drain(10ms)), "") << c.entry;
    }
}

// Status 3 keeps a port that will not open apart from a module that does not answer (1) and from
// bad arguments (2). The message must name the port, since several can be given.
TEST(VelnoSend, APortThatCannotBeOpenedExitsThree) {
    Velno velno({"--port", "/nonexistent/ttyX", "send", "CL", "0"});
    EXPECT_EQ(velno.finish(), 3);
    EXPECT_NE(velno.err.find("/nonexistent/ttyX"), std::string::npos) << velno.err;
}

// The options, exit statuses and time limits have to be on the general page and on the page of
// each command listed here, so a new shared option belongs in the list below. Options of a single
// command are checked separately at the end.
TEST(VelnoSend, HelpListsEveryOptionForEachCommand) {
    const QStringList commands = {"send",      "id",       "free", "baud",
                                  "print-bmp", "download", "run",  "demo"};
    Velno general({"--help"});
    ASSERT_EQ(general.finish(), 0);
    // The two blanks before and the one after make this match a name standing as a word in the
    // list; a bare search for "id" would also succeed inside a longer word.
    for (const QString& command : commands)
        EXPECT_NE(general.out.find("  " + command.toStdString() + " "), std::string::npos)
            << command.toStdString();
    // The empty string stands for the general page, so the same checks run over nine pages: that
    // one and the eight commands.
    for (const QString& command : QStringList{""} + commands) {
        Velno help(command.isEmpty() ? QStringList{"--help"} : QStringList{command, "--help"});
        ASSERT_EQ(help.finish(), 0);
        for (const char* option :
             {"--port", "--baud", "--timeout", "1 to 3600000 (an hour)", "--help", "0  done",
              "1  the module did not answer", "2  usage", "3  the port could not be opened",
              "2000, as in the panel; erasing the flash may take 5 times"})
            EXPECT_NE(unwrapped(help.out).find(unwrapped(option)), std::string::npos)
                << command.toStdString() << " " << option;
        // A brace left in the text would be a placeholder nobody replaced. It follows that help
        // text cannot use a literal opening brace.
        EXPECT_EQ(help.out.find('{'), std::string::npos) << help.out; // every fact filled in
    }
    Velno baud({"baud", "--help"});
    ASSERT_EQ(baud.finish(), 0);
    EXPECT_NE(unwrapped(baud.out).find(
                  "RATE is one of 2400, 4800, 9600, 19200, 28800, 38400, 57600 or 115200."),
              std::string::npos)
        << baud.out;
    Velno print({"print-bmp", "--help"});
    ASSERT_EQ(print.finish(), 0);
    for (const char* option : {"--x N", "--y N", "--layer N"})
        EXPECT_NE(print.out.find(option), std::string::npos) << option;
}

// Checks the listing against commandIndex() itself, so a command added to the index without a row
// fails here. The first pass looks for a row for each entry, the second for a few rows in full,
// the last for captions listed more than once.
TEST(VelnoCommands, TheListingCoversTheWholeIndexWithEveryArgumentsRange) {
    Velno velno({"commands"});
    ASSERT_EQ(velno.finish(), 0) << velno.err;
    const std::vector<std::string> lines = squeezedLines(velno.out);
    // Every command of the index has its row: by its code, or by its caption where it has none
    // (the download's payload is listed under its request).
    for (const CommandEntry& entry : commandIndex()) {
        if (entry.id == CommandId::DownloadData)
            continue;
        // Gives "CL Clear Screen " for an entry with a code and "Back Space " for one without. The
        // closing blank stops a caption from being satisfied by a longer word that begins with it.
        const std::string start =
            entry.code.empty() ? std::string(entry.caption) + " "
                               : std::string(entry.code) + " " + std::string(entry.caption) + " ";
        const bool listed = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // rfind with position 0 can match only at the start of the line, so this means "begins
            // with"; a caption quoted later in some other row does not count.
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
          "ID GetID none", "Back Space none", "Line style another name of Line sytle"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end()) << row;
    // Each caption on one row only (its column begins at the seventh): the download's payload,
    // which goes out under its request's caption, has no row of its own.
    std::map<std::string, int> rows;
    // Reads the listing as printed, not the squeezed lines, because the caption is found by its
    // column and ends at the first double blank. The size check comes first because substr(6)
    // throws on a line shorter than six characters.
    std::istringstream listing(velno.out);
    for (std::string l; std::getline(listing, l);)
        if (l.size() > 6 && l.find("  ", 6) != std::string::npos)
            ++rows[l.substr(6, l.find("  ", 6) - 6)];
    // DownloadData is not skipped this time: it shares its request's caption, so a row of its own
    // would raise the count to 2. A caption without a row reads as 0, since the map's operator[]
    // creates the missing entry.
    for (const CommandEntry& entry : commandIndex())
        EXPECT_EQ(rows[std::string(entry.caption)], 1) << entry.caption << "\n" << velno.out;
}

// --help is accepted before or after the name, and the name in any of its spellings. The 7 bytes
// stated for OF are ESC, the two code letters and two arguments of two bytes each.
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
        {{"--version"}, 0, "velno " VELNO_VERSION " (Qt "},
        {{"send", "CL", "--version"}, 0, "velno " VELNO_VERSION " (Qt "},
    };
    for (const auto& c : cases) {
        Velno velno(c.args);
        EXPECT_EQ(velno.finish(), c.status) << c.args.join(' ').toStdString();
        // Help and version text belong on standard output and refusals on standard error, so the
        // status decides which one is compared.
        const std::string& got = c.status == 0 ? velno.out : velno.err;
        // Only the start is compared, since what follows, such as the Qt version, depends on the
        // build. If the output is shorter, substr returns what there is and the comparison fails
        // without throwing.
        EXPECT_EQ(got.substr(0, std::string(c.start).size()), c.start)
            << c.args.join(' ').toStdString();
    }
}

// Whatever a message quotes from the user, a script or the module must have its control and
// non-text bytes escaped: a raw ESC [2J, for one, would clear the terminal it is printed on. The
// same cases cover ports that are empty, repeated or not serial.
TEST(VelnoMessages, RawBytesAreShownEscapedAndBadPortsAreNamed) {
    TempDir dir;
    const auto path = [&](const char* name) { return (dir.path() / name).string(); };
    // The explicit length of 7 keeps the NUL: built from the pointer alone, the text would end
    // after the 5 bytes of "CL 0\n" and the second line would be lost.
    fixture::writeFile(path("nul.velno"), text(std::string_view("CL 0\n\0\n", 7)));
    // The blank after [2J ends the first word, so the message is expected to quote the bytes
    // before it and not the 1.
    fixture::writeFile(path("bytes.velno"), text("CL 0\n\xFF\xFE\x1B[2J 1\n"));
    fixture::writeFile(path("regular"), text("CL 0\n"));
    FakeModule line;
    const QString port = line.port();
    // A second name for the same device. Given with the real one it must be refused as a repeat
    // although the two texts differ, and the message names the alias, as it was typed.
    std::filesystem::create_symlink(port.toStdString(), path("alias"));
    const auto q = [](const std::string& s) { return QString::fromStdString(s); };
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
    // One line serves all the rows here, unlike in the tests above, because the port's name is
    // part of the table. The drain at the end of each pass ties any stray byte to the row that
    // sent it.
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
        // With sh -c, the first argument after the script becomes $0 and the next $1, here the
        // program and the port. exec replaces the shell, so the exit status and standard error
        // read below are velno's own.
        return QStringList{"-c", QString::fromStdString("exec \"$0\" --port \"$1\" " + printfArgs),
                           QStringLiteral(VELNO_PATH), port};
    };
    {
        QProcess shell;
        // printf takes octal: \377\376 are the bytes FF FE. The double quotes around $(...) keep
        // the result one argument.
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
        // \307\321 are C7 D1, which is not valid UTF-8. They must arrive unchanged between the 41
        // of the A and the closing 00, so the text cannot have passed through a lossy conversion.
        shell.start("/bin/sh", viaShell("send GPRINT \"$(printf 'A\\307\\321')\""));
        ASSERT_TRUE(shell.waitForFinished(10000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        EXPECT_EQ(toHex(line.drain(10ms)), "1B 50 52 41 C7 D1 00");
    }
    // The module's answer quoted in a message: a control byte as its escape.
    line.after(hex("1B 49 44"), hex("41 1B 43"));
    // The reply is set up before the program starts, so the question cannot arrive before it is
    // ready. The middle byte of the three is printed as a character and then all three in hex,
    // hence \x1B for 41 1B 43.
    Velno id(on(line, {"--timeout", "10000", "id"}));
    EXPECT_EQ(id.finish(), 0) << id.err;
    EXPECT_EQ(id.out, "\\x1B (41 1B 43)\n");
}

// An ID answer is three bytes, printed as the middle one and then all in hex: 41 42 43 gives "B
// (41 42 43)". A free-buffer answer is two bytes, low byte first: E8 03 is 0x03E8, or 1000, and 00
// 04 is 1024. Silence and an incomplete answer both end with status 1.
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
        // Taken as part of the answer, this byte would make the reply 99 E8, printed as 59545
        // instead of 1000; input waiting before the question therefore has to be dropped.
        line.send(hex("99")); // stale: came before the question
        line.after(hex("1B 52 46"), hex("E8 03"));
        Velno velno(on(line, {"--timeout", "10000", "free"}));
        EXPECT_EQ(toHex(line.next(3)), "1B 52 46");
        EXPECT_EQ(velno.finish(), 0) << velno.err;
        EXPECT_EQ(velno.out, "1000\n");
    }
    // send of a query is the query: it waits for the answer and prints it as id and free do.
    const struct {
        QStringList args;
        const char* question;
        const char* answer;
        const char* printed;
    } sends[] = {
        {{"send", "GetID"}, "1B 49 44", "56 53 31", "S (56 53 31)\n"},
        {{"send", "ID"}, "1B 49 44", "56 53 31", "S (56 53 31)\n"},
        {{"send", "RF"}, "1B 52 46", "00 04", "1024\n"},
        {{"send", "Read Buffer Free"}, "1B 52 46", "00 04", "1024\n"},
    };
    for (const auto& c : sends) {
        FakeModule line;
        line.after(hex(c.question), hex(c.answer));
        // The time limit is a general option and goes ahead of the command. It is long so that a
        // slow machine does not turn an answered query into a timeout.
        Velno velno(on(line, QStringList{"--timeout", "10000"} + c.args));
        EXPECT_EQ(toHex(line.next(3)), c.question);
        EXPECT_EQ(velno.finish(), 0) << velno.err;
        EXPECT_EQ(velno.out, c.printed) << c.args.join(' ').toStdString();
    }
    {
        // Unanswered, it says so instead of exiting 0.
        FakeModule line;
        Velno velno(on(line, {"--timeout", "50", "send", "GetID"}));
        EXPECT_EQ(velno.finish(), 1);
        EXPECT_EQ(velno.err, "velno: " + line.slavePath() +
                                 ": the module did not answer GetID within 50 ms\n");
    }
    // One byte short of each answer: the wait ends at the bound given.
    for (const char* query : {"id", "free"}) {
        FakeModule line;
        const bool id = std::string(query) == "id";
        // Replies after any three bytes, the length of both questions, with two of the three ID
        // bytes or one of the two count bytes.
        line.after(3, id ? hex("41 42") : hex("E8"));
        Velno velno(on(line, {"--timeout", "100", query}));
        EXPECT_EQ(line.next(3).size(), 3u);
        EXPECT_EQ(velno.finish(), 1);
        // The message uses the command's caption, not the word typed: free is reported as Read
        // Buffer Free.
        EXPECT_EQ(velno.err, "velno: " + line.slavePath() + ": the module did not answer " +
                                 (id ? "GetID" : "Read Buffer Free") + " within 100 ms\n");
        // The part of the answer that did arrive must not be printed as if it were a result.
        EXPECT_EQ(velno.out, "");
    }
}

// The expected stream is built with the same DemoRun and a PanelRandom in its starting state, so
// it matches only if the program also starts its source afresh and sends the clear packet, then
// every cycle in order.
TEST(VelnoDemo, SendsTheWholeDemonstrationFromThePanelsRandomSource) {
    // A fresh start of the panel: its random source from the beginning.
    PanelRandom random;
    DemoRun run(DemoKind::TextDemo3, random);
    Bytes want = run.clearPacket();
    while (const auto cycle = run.nextCycle())
        for (const Bytes& packet : cycle->packets)
            want.insert(want.end(), packet.begin(), packet.end());
    // Checks the expectation itself: the stream must open with Clear Screen 0, otherwise the
    // comparison below would be against the wrong thing.
    ASSERT_EQ(toHex(Bytes(want.begin(), want.begin() + 4)), "1B 43 4C 00");
    FakeModule line;
    Velno velno(on(line, {"--baud", "115200", "demo", "Text Demo 3"}));
    // Read while the program is still sending, with 30 seconds for the whole stream; its exit
    // status is looked at afterwards.
    const Bytes got = line.next(want.size(), 30s);
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    EXPECT_EQ(toHex(got), toHex(want));
    EXPECT_EQ(toHex(line.drain(10ms)), "");
}

// Ctrl-C stops a demonstration after the cycle on the line and says where: exactly the cycles it
// names reached the module.
TEST(VelnoDemo, CtrlCSaysAtWhichCycleItStopped) {
    FakeModule line;
    Velno velno(on(line, {"demo", "circle"}));
    PanelRandom random;
    DemoRun run(DemoKind::CircleGraphic, random);
    Bytes want = run.clearPacket();
    // The clear packet and the first cycle are out: the demonstration is under way.
    const auto first = run.nextCycle();
    ASSERT_TRUE(first);
    for (const Bytes& packet : first->packets)
        want.insert(want.end(), packet.begin(), packet.end());
    // Waiting for the whole first cycle before the signal guarantees that at least one cycle has
    // gone out, which the lower bound on the reported number relies on.
    Bytes got = line.next(want.size(), 10s);
    ASSERT_EQ(toHex(got), toHex(want));
    ASSERT_EQ(::kill(static_cast<pid_t>(velno.process.processId()), SIGINT), 0);
    // 130 is 128 plus SIGINT's number, 2, as a shell reports it.
    EXPECT_EQ(velno.finish(), 130);
    // Collects what was sent between the read above and the stop, so got holds everything the
    // module received.
    const Bytes rest = line.drain(50ms);
    got.insert(got.end(), rest.begin(), rest.end());

    const QRegularExpression said(
        QStringLiteral("^velno: .+: stopped at cycle (\\d+) of (\\d+)\n$"));
    const auto match = said.match(QString::fromStdString(velno.err));
    ASSERT_TRUE(match.hasMatch()) << velno.err;
    const int cycles = match.captured(1).toInt();
    EXPECT_EQ(match.captured(2).toInt(), run.cycleCount());
    EXPECT_GE(cycles, 1);
    // If all cycles had gone out, the signal would have come too late and the test would show
    // nothing about stopping.
    EXPECT_LT(cycles, run.cycleCount());
    // What the module got: the clear packet and those cycles, no more.
    for (int i = 1; i < cycles; ++i) {
        // Continues the same run, because its first cycle is already in want. If the message says
        // cycle 3, the loop adds cycles 2 and 3.
        const auto cycle = run.nextCycle();
        ASSERT_TRUE(cycle);
        for (const Bytes& packet : cycle->packets)
            want.insert(want.end(), packet.begin(), packet.end());
    }
    // Fails in both directions: on a cycle cut short or sent beyond the number reported, and on
    // one reported but not sent.
    EXPECT_EQ(toHex(got), toHex(want));
}

// The module's rate is found by GetID at each rate, 19200 first, then the fastest down.
TEST(VelnoDetect, FindsTheRateTheModuleAnswersAt) {
    // The rates are picked for their place in the search: 19200 is found at the first question,
    // 115200 at the second, 28800 at the fifth and 9600 at the sixth. The last row has --baud auto
    // find the rate and then run id at it within one call.
    const struct {
        int moduleRate;
        QStringList args;
        const char* printed;
    } cases[] = {
        {19200, {"detect"}, "19200\n"},
        {115200, {"detect"}, "115200\n"},
        {9600, {"detect"}, "9600\n"},
        {28800, {"detect"}, "28800\n"}, // a rate without a terminal speed of its own
        {57600, {"--baud", "auto", "id"}, "S (56 53 31)\n"},
    };
    for (const auto& c : cases) {
        sim::SimOptions options;
        options.baud = c.moduleRate;
        VirtualModule module(options);
        Velno velno(QStringList{"--port", module.port()} + c.args);
        EXPECT_EQ(velno.finish(), 0) << velno.err;
        EXPECT_EQ(velno.out, c.printed) << c.moduleRate;
    }
}

// With nobody answering, each rate is tried once for the 50 ms given and the search ends with
// status 1. The message lists the rates in the order they were asked.
TEST(VelnoDetect, AModuleThatAnswersAtNoRateExitsOne) {
    FakeModule line;
    Velno velno(on(line, {"--timeout", "50", "detect"}));
    EXPECT_EQ(velno.finish(), 1);
    EXPECT_EQ(velno.out, "");
    EXPECT_EQ(velno.err, "velno: " + line.slavePath() +
                             ": Find the module's rate: no answer to GetID at 19200, 115200, "
                             "57600, 38400, 28800, 9600, 4800, 2400\n");
    // Eight rates with a three-byte question each make 24 bytes, so no rate was left out.
    EXPECT_EQ(toHex(line.next(24)), "1B 49 44 1B 49 44 1B 49 44 1B 49 44 1B 49 44 1B 49 44 1B 49 "
                                    "44 1B 49 44");
}

// The rate travels as one option byte, 08 for 115200, not as a number. The line is given no reply
// and the status is still 0: the command does not wait for an answer.
TEST(VelnoBaud, TellsTheModuleTheRateOptionFirst) {
    FakeModule line;
    Velno velno(on(line, {"baud", "115200"}));
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    EXPECT_EQ(toHex(line.drain(10ms)), "1B 52 53 08");
}

} // namespace
} // namespace velno
