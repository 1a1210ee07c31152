/*
 * Checks the parser that turns script text into a list of steps, and the one that takes a command
 * already split into words. A script yields either its steps or one error with file, line and
 * column, never part of both. Tables pair input with the expected wire bytes or with the full
 * error message, so a changed wording, range or column shows up here. The byte entries come from a
 * shared table, which keeps the bytes step in agreement with the byte entry parser.
 */
#include "script/command_script.h"
#include "testing/hex.h"
#include "testing/typed_entries.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using testing::hex;

// The bytes a one-line script sends.
Bytes sentBy(const std::string& line) {
    const ParsedScript script = parseCommandScript(line, "t.velno");
    EXPECT_TRUE(script.ok()) << line << ": " << (script.error ? script.error->text() : "");
    // EXPECT_TRUE above does not stop the test, so this return keeps steps[0] from being read when
    // parsing failed or gave another number of steps.
    if (!script.ok() || script.steps.size() != 1)
        return {};
    const auto* send = std::get_if<ScriptSend>(&script.steps[0].action);
    return send ? send->bytes : Bytes{};
}

// The bytes are written as hex text and compared as hex text, so that a mismatch prints readably.
struct LineCase {
    const char* line;
    const char* bytes;
};

// Numbers of two bytes go out low byte first: 300 is 0x012C and is sent as 2C 01, and -128 is
// 0xFF80 and is sent as 80 FF. Captions match whatever their case and spacing, and the longer
// caption wins, so "LINE TO 256 32767" is not LINE with a bad first argument.
TEST(CommandScript, CommandsByCaptionOrCodeLettersSendTheirBytes) {
    // PRINT sends just its text, while GPRINT and DR put a 00 after theirs, so an empty GPRINT
    // still sends 1B 50 52 00. The C++ literals add a layer of escapes: \\r here is \r in the
    // script, which becomes the byte 0D.
    const LineCase cases[] = {
        {"CL 0", "1B 43 4C 00"},
        {"Clear Screen 0", "1B 43 4C 00"},
        {"clear   SCREEN\t3", "1B 43 4C 03"},
        {"LINE 30 10 300 200", "1B 4C 49 1E 00 0A 00 2C 01 C8 00"},
        {"li 30 10 300 200", "1B 4C 49 1E 00 0A 00 2C 01 C8 00"},
        {"LINE TO 256 32767", "1B 4C 54 00 01 FF 7F"},
        {"Linebold 1 0", "1B 44 53 01 00"},
        {"Cursor 1", "1B 43 53 01"},
        {"Cursor mode 1", "1B 43 4D 01"},
        {"OF -1 0", "1B 4F 46 FF FF 00 00"},
        {"Offset -128 4", "1B 4F 46 80 FF 04 00"},
        {"Contrast 500", "1B 56 45 F4 01"},
        {"FO 7.5 6.5", "1B 46 4F 08 06"},
        {"BOX FILL 0 0 9 9 255", "1B 42 46 00 00 00 00 09 00 09 00 FF"},
        {"GetID", "1B 49 44"},
        {"RF", "1B 52 46"},
        {"Back Space", "08"},
        {"PRINT \"TARVIMO VELNO\\r\\n\"", "54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F 0D 0A"},
        {"Print on Text layer (PRINT) \"A\"", "41"},
        {"GPRINT \"\"", "1B 50 52 00"},
        {"DR \"a\\\"b\\\\c\"", "1B 44 52 61 22 62 5C 63 00"},
        {"PRINT \"한글\"", "C7 D1 B1 DB"},
        {"PRINT \"\\x1b\\x00#\"  # the # in quotes is text", "1B 00 23"},
        {"  CL 0   # clear all pages", "1B 43 4C 00"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(toHex(sentBy(c.line)), toHex(hex(c.bytes))) << c.line;
}

// Keywords of the script's own steps match in either case, and both LF and CRLF end a line.
TEST(CommandScript, ReadsItsOwnStepsAndSkipsBlankAndCommentLines) {
    const ParsedScript script = parseCommandScript("# set-up\n"
                                                   "\n"
                                                   "wait 250ms\r\n"
                                                   "WAIT 2s\n"
                                                   "baud 115200\n"
                                                   "download \"my images\"\n"
                                                   "download /tmp/BmpImage.Rom\n"
                                                   "print-bmp logo.bmp 10 300 2\n"
                                                   "bytes 1B 43 4C 00 # raw\n"
                                                   "BYTES \"AT\\r\" \n",
                                                   "s.velno");
    ASSERT_TRUE(script.ok()) << script.error->text();
    // Ten lines give eight steps, because the comment and the blank line add none.
    ASSERT_EQ(script.steps.size(), 8u);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(std::get<ScriptWait>(script.steps[0].action).duration.count(), 250);
    // Durations are kept in milliseconds whatever unit was typed: 2s becomes 2000.
    EXPECT_EQ(std::get<ScriptWait>(script.steps[1].action).duration.count(), 2000);
    const auto& baud = std::get<ScriptBaud>(script.steps[2].action);
    EXPECT_EQ(baud.rate, 115200);
    // The script gives just the rate; the parser looks up the option that goes with it.
    EXPECT_EQ(baud.option, 8);
    EXPECT_EQ(std::get<ScriptDownload>(script.steps[3].action).path, "my images");
    EXPECT_EQ(std::get<ScriptDownload>(script.steps[4].action).path, "/tmp/BmpImage.Rom");
    const auto& print = std::get<ScriptPrintBmp>(script.steps[5].action);
    EXPECT_EQ(print.path, "logo.bmp");
    EXPECT_EQ(print.x, 10);
    EXPECT_EQ(print.y, 300);
    EXPECT_EQ(print.layer, 2);
    EXPECT_EQ(script.steps[5].line, 8);
    EXPECT_EQ(toHex(std::get<ScriptBytes>(script.steps[6].action).bytes), "1B 43 4C 00");
    EXPECT_EQ(toHex(std::get<ScriptBytes>(script.steps[7].action).bytes), "41 54 0D");
}

// Runs the shared entries again behind "bytes ", so a rule changed for one parser but not for the
// other fails here.
TEST(CommandScript, ABytesStepSendsTheEntryAsTypedOrRefusesItAtItsColumn) {
    for (const testing::TypedEntry& c : testing::typedEntries()) {
        // The table marks the entries that do not apply to a script line. The check after the loop
        // shows one way the two differ: an unquoted # starts a comment.
        if (!c.inScript)
            continue;
        const std::string line = std::string("bytes ") + c.entry;
        const ParsedScript script = parseCommandScript(line, "s.velno");
        // As in the byte entry test, a null wire marks an entry that must be refused.
        if (c.wire) {
            ASSERT_TRUE(script.ok()) << line << ": " << script.error->text();
            ASSERT_EQ(script.steps.size(), 1u);
            EXPECT_EQ(toHex(std::get<ScriptBytes>(script.steps[0].action).bytes),
                      toHex(hex(c.wire)))
                << line;
            continue;
        }
        ASSERT_FALSE(script.ok()) << line;
        EXPECT_TRUE(script.steps.empty());
        // The column counts from the line's start: six characters of "bytes " before the entry,
        // blanks the entry begins with included.
        EXPECT_EQ(script.error->column, 6 + c.column) << line << ": " << script.error->text();
        EXPECT_NE(script.error->message.find(c.why), std::string::npos)
            << line << ": " << script.error->text();
    }
    // Where the entry would end in '#', the script has a comment.
    EXPECT_EQ(toHex(std::get<ScriptBytes>(
                        parseCommandScript("bytes 1B 43 #", "s.velno").steps.at(0).action)
                        .bytes),
              "1B 43");
}

// Paths name files on the computer, so they stay in UTF-8, whereas PRINT turns its text into code
// page 949 for the module. A backslash inside quotes has to be doubled: the script text "b\\s"
// gives the path b\s.
TEST(CommandScript, AQuotedPathIsAStringWithItsEscapesAppliedAndKeptInUtf8) {
    const struct {
        const char* line;
        const char* path;
    } cases[] = {
        {"download images", "images"},
        {"download \"my images\"", "my images"},
        {"download \"q\\\"d\"", "q\"d"},
        {"download \"b\\\\s\"", "b\\s"},
        {"download \"C:\\\\a b\\\\\"", "C:\\a b\\"},
        {"download \"한글\"", "한글"}, // not code page 949
        {"download \"\\x41\\tz\"", "A\tz"},
        {"print-bmp \"a \\\"b\\\".bmp\" 1 2 3", "a \"b\".bmp"},
        {"print-bmp \"\\\\srv\\\\x.bmp\" 1 2 3", "\\srv\\x.bmp"},
    };
    for (const auto& c : cases) {
        const ParsedScript script = parseCommandScript(c.line, "s.velno");
        ASSERT_TRUE(script.ok()) << c.line << ": " << script.error->text();
        ASSERT_EQ(script.steps.size(), 1u);
        const ScriptAction& action = script.steps[0].action;
        // The table holds just download and print-bmp lines. Any other kind of step would make
        // std::get throw and so fail the test.
        const std::string path = std::holds_alternative<ScriptDownload>(action)
                                     ? std::get<ScriptDownload>(action).path
                                     : std::get<ScriptPrintBmp>(action).path;
        EXPECT_EQ(path, c.path) << c.line;
    }
    // The column is that of the backslash that begins the bad escape, not of the letter after it:
    // in download "a\qb" the quote is at 10, the a at 11 and the backslash at 12.
    const struct {
        const char* line;
        int column;
        const char* message;
    } errors[] = {
        {"download \"a\\qb\"", 12,
         "download: expected \\\" \\\\ \\r \\n \\t or \\xHH after the backslash"},
        {"print-bmp \"a\\x4\" 1 2 3", 13, "print-bmp: expected two hexadecimal digits after \\x"},
    };
    for (const auto& e : errors) {
        const ParsedScript script = parseCommandScript(e.line, "s.velno");
        ASSERT_FALSE(script.ok()) << e.line;
        EXPECT_EQ(script.error->column, e.column) << e.line;
        EXPECT_EQ(script.error->message, e.message) << e.line;
    }
}

// Line and column both count from 1. The message leaves out the place, which the test puts in
// front of it.
struct ErrorCase {
    const char* script;
    int line;
    int column;
    const char* message;
};

// One error drops the whole script: in the first case CL 0 and CL 1 are good, yet no step is left,
// so a caller cannot send half a script by mistake.
TEST(CommandScript, AnErrorNamesItsPlaceAndWhatWasExpectedAndNothingIsKept) {
    // A bad argument is reported where it begins, as the x at column 6 of "LI 1 x 3 4". A missing
    // one is reported just past the last word: "LI 1 2" has six characters, so X2 is missed at
    // column 7. An unclosed string is reported at its opening quote. BD and EV are refused at
    // column 1 although their letters are known, because they need a file's data, which print-bmp
    // and download supply.
    const ErrorCase cases[] = {
        {"CL 0\nCL 1\nLI 1 2\n", 3, 7, "LINE: expected X2, a whole number from 0 to 32767"},
        {"CL 0\r\nCL 1\r\nLI 1 x 3 4\r\n", 3, 6,
         "LINE: Y1 'x' is not a number; enter a whole number from 0 to 32767"},
        {"CL 256", 1, 4,
         "Clear Screen: Page '256' is out of range; enter a whole number from 0 to 255"},
        {"Backlight 2", 1, 11, "Backlight: Backlight '2' is out of range; enter 0 or 1"},
        {"OF -129 0", 1, 4,
         "Offset: X '-129' is out of range; enter a whole number from -128 to 127"},
        {"CL 0 1", 1, 6, "Clear Screen takes Page; expected the end of the line"},
        {"ID 1", 1, 4, "GetID takes no argument; expected the end of the line"},
        {"FOO 1", 1, 1,
         "expected a command (two code letters or a button caption) or wait, baud, "
         "download, print-bmp, bytes; got 'FOO'"},
        // The column of a fault in the bytes counts from the line's start.
        {"bytes 1B 4C 4", 1, 13,
         "bytes: '4' has an odd number of hex digits; a byte takes two (for text, put it in "
         "double quotes)"},
        {"  bytes \"A\\xZ1\"", 1, 11, "bytes: expected two hexadecimal digits after \\x"},
        {"bytes", 1, 6, "bytes: expected hex such as 1B 43 4C 00, or text such as \"AT\\r\\n\""},
        {"  PRINT \"abc", 1, 9, "expected the closing \" of the string that begins here"},
        {"GPRINT abc", 1, 8, "GPRINT: expected the text in double quotes"},
        {"PRINT", 1, 6, "Print on Text layer (PRINT): expected the text in double quotes"},
        {"PRINT \"a\\qb\"", 1, 9,
         "Print on Text layer (PRINT): expected \\\" \\\\ \\r \\n \\t or \\xHH after the "
         "backslash"},
        {"PRINT \"ab\\x4\"", 1, 10,
         "Print on Text layer (PRINT): expected two hexadecimal digits after \\x"},
        {"PRINT \"a😀\"", 1, 9,
         "Print on Text layer (PRINT): expected a character of code page 949, or \\xHH for a byte"},
        {"PRINT \"a\"b", 1, 10, "expected a blank after the string"},
        {"wait 5", 1, 6, "wait: expected a time such as 250ms or 2s, got '5'"},
        {"wait", 1, 5, "wait: expected a time such as 250ms or 2s"},
        // Longer than a day: no timer is armed with a count it cannot hold.
        {"wait 86401s", 1, 6, "wait: at most 86400s (a day), got '86401s'"},
        {"wait 999999999s", 1, 6, "wait: at most 86400s (a day), got '999999999s'"},
        {"baud 76800", 1, 6,
         "baud: expected a rate: 2400, 4800, 9600, 19200, 28800, 38400, 57600 or 115200, got "
         "'76800'"},
        {"BD 1 2 3", 1, 1,
         "BMP Direct Print: expected print-bmp FILE X Y LAYER, which sends the file after the "
         "header"},
        {"EV", 1, 1, "Download BMP file: expected download DIR or download FILE.Rom"},
        {"print-bmp f.bmp 1 2", 1, 20, "print-bmp: expected Layer, a whole number from 0 to 255"},
        {"print-bmp f.bmp 1 2 3 4", 1, 23,
         "print-bmp takes FILE X Y LAYER; expected the end of the line"},
        {"download a b", 1, 12, "download takes one folder or file; expected the end of the line"},
        {"download --fast", 1, 16, "download: expected a folder or a .Rom file"},
        {"download --fast a b", 1, 19,
         "download takes one folder or file; expected the end of the line"},
    };
    for (const ErrorCase& c : cases) {
        const ParsedScript script = parseCommandScript(c.script, "bench/a.velno");
        ASSERT_FALSE(script.ok()) << c.script;
        EXPECT_TRUE(script.steps.empty()) << c.script;
        // The whole text is compared, so the file:line:column: prefix is fixed too. The file name
        // appears just as it was passed in, folder included.
        EXPECT_EQ(script.error->text(), "bench/a.velno:" + std::to_string(c.line) + ":" +
                                            std::to_string(c.column) + ": " + c.message)
            << c.script;
    }
}

// download --fast DIR: at the fastest rate; a quoted "--fast" is a folder of that name.
TEST(CommandScript, DownloadTakesFastBeforeItsFolder) {
    // The first and last rows hold the same word with and without quotes, and the quotes alone
    // decide whether it is the option or a folder's name.
    const struct {
        const char* line;
        const char* path;
        bool fast;
    } cases[] = {
        {"download --fast images", "images", true},
        {"download images", "images", false},
        {"download \"--fast\"", "--fast", false},
    };
    for (const auto& c : cases) {
        const ParsedScript script = parseCommandScript(c.line, "s.velno");
        ASSERT_TRUE(script.ok()) << c.line << ": " << script.error->text();
        ASSERT_EQ(script.steps.size(), 1u);
        const auto& download = std::get<ScriptDownload>(script.steps[0].action);
        EXPECT_EQ(download.path, c.path) << c.line;
        // The path has lost its quotes by now, so the parser must recognise --fast while it still
        // knows whether the word was quoted.
        EXPECT_EQ(download.fast, c.fast) << c.line;
    }
}

// Here the words arrive already split, as from a command line, so text needs no quotes of its own
// and may hold blanks. Escapes still apply: a\r\n after GPRINT gives 61 0D 0A and the closing 00.
// A caption of two words is accepted as one word or as two.
TEST(CommandScript, WordsOfTheSendCommandFollowTheSameRules) {
    struct WordsCase {
        std::vector<std::string> words;
        const char* bytes;
    };
    const WordsCase cases[] = {
        {{"LINE", "30", "10", "300", "200"}, "1B 4C 49 1E 00 0A 00 2C 01 C8 00"},
        {{"LI", "30", "10", "300", "200"}, "1B 4C 49 1E 00 0A 00 2C 01 C8 00"},
        {{"LINE TO", "1", "2"}, "1B 4C 54 01 00 02 00"},
        {{"LINE", "TO", "1", "2"}, "1B 4C 54 01 00 02 00"},
        {{"CL", "0"}, "1B 43 4C 00"},
        {{"PRINT", "TARVIMO VELNO"}, "54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F"},
        {{"GPRINT", "a\\r\\n"}, "1B 50 52 61 0D 0A 00"},
        {{"Back Space"}, "08"},
    };
    for (const WordsCase& c : cases) {
        const ParsedCommand parsed = parseCommandWords(c.words);
        ASSERT_TRUE(parsed.ok()) << c.words[0] << ": " << parsed.error;
        EXPECT_EQ(toHex(parsed.send->bytes), toHex(hex(c.bytes))) << c.words[0];
    }

    // There is no file or line to point at, so the error is a plain message without a place.
    struct WordsError {
        std::vector<std::string> words;
        const char* message;
    };
    // The script's own steps are no commands here: "wait 1s" is refused as unknown, although it is
    // valid in a script. Argument messages are worded as they are in a script.
    const WordsError errors[] = {
        {{"CL", "x"}, "Clear Screen: Page 'x' is not a number; enter a whole number from 0 to 255"},
        {{"LI", "1", "2", "3"}, "LINE: expected Y2, a whole number from 0 to 32767"},
        {{"LI", "1", "2", "3", "40000"},
         "LINE: Y2 '40000' is out of range; enter a whole number from 0 to 32767"},
        {{"XYZ"}, "unknown command 'XYZ': expected two code letters or a button caption"},
        {{"wait", "1s"}, "unknown command 'wait': expected two code letters or a button caption"},
    };
    for (const WordsError& c : errors) {
        const ParsedCommand parsed = parseCommandWords(c.words);
        EXPECT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error, c.message);
    }
}

} // namespace
} // namespace velno

namespace velno {
namespace {

// Columns are counted in characters along the line as it is read once: after a string of
// characters of several bytes, and after many words.
TEST(CommandScript, ErrorColumnsFarAlongALineCountCharacters) {
    // The string holds two Hangul syllables of three bytes each. Counted in characters, its
    // closing quote is at column 10 and "extra" at 12; counted in bytes, "extra" would be at 16.
    const ParsedScript quoted =
        parseCommandScript("PRINT \"\xEA\xB0\x80\xEB\x82\x98\" extra\n", "s.velno");
    ASSERT_FALSE(quoted.ok());
    EXPECT_EQ(quoted.error->text(),
              "s.velno:1:12: Print on Text layer (PRINT) takes one text; expected the end of the "
              "line");
    // These 12 characters are a complete LINE command, so whatever follows is surplus. Each pass
    // of the loop adds two characters but three bytes, which drives the two ways of counting far
    // apart, and counting again from the line's start for each of the 20000 words would be slow.
    std::string line = "LINE 1 2 3 4";
    for (int i = 0; i < 20000; ++i)
        line += " \xC3\xA9";
    const ParsedScript many = parseCommandScript(line, "s.velno");
    ASSERT_FALSE(many.ok());
    // The blank after the command is column 13, so the first surplus word is at 14, however many
    // follow it.
    EXPECT_EQ(many.error->column, 14);
    const ParsedScript unclosed = parseCommandScript(line + " \"open", "s.velno");
    ASSERT_FALSE(unclosed.ok());
    // The line has 12 + 40000 characters, then a blank at 40013 and the open quote at 40014. The
    // quote is reported rather than the surplus word at column 14, so an unclosed string anywhere
    // on the line takes precedence over a fault in the arguments.
    EXPECT_EQ(unclosed.error->column, 13 + 20000 * 2 + 1);
}

} // namespace
} // namespace velno
