// The programs' words in the operator's language.
#include "tests/tools/velno/velno_cli_case.h"

namespace velno {
namespace {

using namespace clitest;
using clitest::ImageFolder; // not velno::ImageFolder

// --language takes en or ko; anything else is a usage error before anything is done.
TEST(VelnoLanguage, ABadLanguageIsAUsageError) {
    // Three ways the value can be wrong: a word outside the set, an empty one after "=", and none
    // at all because the option ends the line. The last two put the option after the command, so
    // the refusal has to hold there too.
    const struct {
        QStringList args;
        // The whole of standard error, including the line that says where help is.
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
        // No system language is passed here, and the messages expected are the English ones; the
        // Korean run after the loop passes one.
        Velno velno(c.args);
        EXPECT_EQ(velno.finish(), 2);
        EXPECT_EQ(velno.err, c.message);
        // Nothing on standard output means the listing was not printed, even where "commands"
        // stood before the bad option.
        EXPECT_EQ(velno.out, "");
    }
    // Under a Korean system the same refusal is Korean, and so is where help is.
    Velno korean({"--language", "xx"}, "ko_KR.UTF-8");
    // "xx" selects no language, so the refusal has to fall back on the system's, here Korean.
    EXPECT_EQ(korean.finish(), 2);
    EXPECT_EQ(korean.err, "velno: --language: en 또는 ko가 필요한데 'xx'입니다\n'velno --help'를 "
                          "실행해 보십시오.\n");
}

// The refusals that quote what was given, in either language: the English as it always was, the
// Korean with the same facts.
TEST(VelnoLanguage, RefusalsQuotingTheirFactsSpeakTheChosenLanguage) {
    TempDir dir;
    // The folder serves twice: as the place for the scripts and, in one case, as a --port that
    // exists but is no serial port.
    const std::string d = dir.path().string();
    // A script with nothing wrong in it, so the export to bad-name.c can fail only for its name:
    // the hyphen cannot stand in a C identifier.
    fixture::writeFile(dir / "show.vel", text("CL 0\n"));
    fixture::writeFile(dir / "picture.vel", text("CL 0\nprint-bmp no-such.bmp 0 0 1\n"));
    const QString show = QString::fromStdString(d + "/show.vel");
    // Status 3 goes with a port that cannot be used, 2 with bad input. In the send-bytes case the
    // two arguments are quoted joined by a blank, '1B 4', and columns count from 1, so the lone
    // digit stands at column 4.
    const struct {
        QStringList args;
        int status;
        // Both texts are std::string rather than const char* because some are put together at run
        // time from the temporary folder's path.
        std::string english;
        std::string korean;
    } cases[] = {
        {{"--port", "/dev/null", "id"},
         3,
         "velno: /dev/null: /dev/null is not a serial port\n",
         "velno: /dev/null: /dev/null은(는) 시리얼 포트가 아닙니다\n"},
        {{"--port", QString::fromStdString(d), "send", "CL", "0"},
         3,
         "velno: " + d + ": " + d + " is not a serial port\n",
         "velno: " + d + ": " + d + "은(는) 시리얼 포트가 아닙니다\n"},
        {{"send-bytes", "1B", "4"},
         2,
         "velno: send-bytes: '1B 4': column 4: '4' has an odd number of hex digits; a byte takes "
         "two (for text, put it in double quotes)\n",
         "velno: send-bytes: '1B 4': 4열: '4'의 16진 숫자가 홀수 개입니다; 한 바이트는 두 "
         "자리입니다(텍스트는 큰따옴표 안에 쓰십시오)\n"},
        {{"export-c", show, "-o", QString::fromStdString(d + "/bad-name.c")},
         2,
         "velno: export-c: 'bad-name' cannot name the C code: it is not a C identifier (letters, "
         "digits and _, not beginning with a digit)\n",
         "velno: export-c: 'bad-name'(은)는 C 코드의 이름이 될 수 없습니다: C 식별자가 "
         "아닙니다(영문자, 숫자, _만 쓰고 숫자로 시작하지 않습니다)\n"},
        {{"export-c", QString::fromStdString(d + "/picture.vel"), "-o",
          QString::fromStdString(d + "/picture.c")},
         2, // a missing file is bad input: nothing was written
         "velno: picture.vel:2: print-bmp no-such.bmp: no such file\n",
         "velno: picture.vel:2: print-bmp no-such.bmp: 그런 파일이 없습니다\n"},
    };
    for (const auto& c : cases) {
        // Five cases in two languages make ten runs, each a new Velno. No case has --language, so
        // the system's language alone decides the words.
        for (const bool korean : {false, true}) {
            SCOPED_TRACE(c.args.join(' ').toStdString() + (korean ? " in Korean" : " in English"));
            Velno velno(c.args, korean ? "ko_KR.UTF-8" : "en_US.UTF-8");
            // One status serves both languages: a script that tests the exit status must not
            // depend on the operator's locale.
            EXPECT_EQ(velno.finish(), c.status);
            EXPECT_EQ(velno.err, korean ? c.korean : c.english);
            EXPECT_EQ(velno.out, "");
        }
    }
    // Checked after the loop, so neither language's run may have left a file: not under the
    // refused name, nor for the script that failed at its second step.
    EXPECT_FALSE(std::filesystem::exists(dir / "bad-name.c"));
    EXPECT_FALSE(std::filesystem::exists(dir / "picture.c"));
}

// The command listing and a command's help in Korean: the kinds, headings and sentences
// translated, the codes, captions and argument names as the module has them, and the columns
// where the English has them, a Hangul syllable counted two columns wide as a terminal shows it.
TEST(VelnoLanguage, TheCommandListingAndItsHelpSpeakKoreanInTheirColumns) {
    // How the columns are kept: 코드 is two syllables, so four columns like CODE, and two blanks
    // follow either. The 7 bytes in the help for OF are ESC, the two letters, two bytes for X and
    // two for Y.
    const struct {
        QStringList args;
        const char* lang;
        // Only the beginning is compared, so rows further down the listing can change without
        // touching this table.
        const char* start; // of standard output
    } cases[] = {
        {{"commands"},
         "en_US.UTF-8",
         "CODE  CAPTION                        ARGUMENTS (name kind min..max)\n"
         "CL    Clear Screen                   Page byte 0..255\n"},
        {{"commands"},
         "ko_KR.UTF-8",
         "코드  캡션                           인수 (이름 종류 최소..최대)\n"
         "CL    Clear Screen                   Page 바이트 0..255\n"
         "BL    Backlight                      Backlight 플래그 0..1\n"
         "VE    Contrast                       Contrast 콘트라스트 200..500\n"
         "FO    Font                           Size 바이트 0..255, Width 바이트 0..255\n"
         "FS    Font Style                     Bold 바이트 0..255, Inverse 플래그 0..1, Underline "
         "플래그 0..1\n"
         "OF    Offset                         X 부호 있는 오프셋 -128..127, Y 워드 0..32767\n"
         "      Print on Text layer (PRINT)    TEXT (텍스트의 바이트 그대로; 이스케이프 \\r \\n "
         "\\t \\\\ \\xHH)\n"},
        {{"send", "OF", "--help"},
         "ko_KR.UTF-8",
         "사용법: velno send OF | \"Offset\" X Y\n\n인수: X 부호 있는 오프셋 -128..127, Y 워드 "
         "0..32767\n회선으로 보내는 바이트: ESC \"OF\" 다음에 인수, 모두 7바이트입니다.\n"},
        {{"send", "Back Space", "--help"},
         "ko_KR.UTF-8",
         "사용법: velno send \"Back Space\"\n\n인수: 없음\n회선으로 보내는 바이트: 바이트 8 "
         "하나뿐입니다.\n"},
        {{"send", "BD", "--help"},
         "ko_KR.UTF-8",
         // Wrapped for 80 columns, a Hangul syllable two of them.
         "사용법: velno send BD | \"BMP Direct Print\" X Y Layer\n\n인수: X 워드 0..32767, Y 워드 "
         "0..32767, Layer 바이트 0..255; velno print-bmp\n    FILE --x X --y Y --layer LAYER로 "
         "보냅니다\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + " under " + c.lang);
        Velno velno(c.args, c.lang);
        // Help for a command of send ends with 0 although no port is named.
        EXPECT_EQ(velno.finish(), 0) << velno.err;
        // The length is in bytes, not syllables (a Hangul syllable takes three in UTF-8), and both
        // sides are UTF-8. If the output is shorter than expected, substr returns what there is
        // and the comparison fails without throwing.
        EXPECT_EQ(velno.out.substr(0, std::string(c.start).size()), c.start);
    }
    // The closing sentences too.
    Velno listing({"commands"}, "ko_KR.UTF-8");
    // ASSERT, since searching the text of a listing that failed would only add a second,
    // misleading failure.
    ASSERT_EQ(listing.finish(), 0);
    // Searched for rather than compared at a fixed place, because these sentences follow all the
    // rows. The two newlines in front require a blank line before them, and the one at the end
    // fixes where the line is broken.
    EXPECT_NE(listing.out.find("\n\nvelno send NAME ARG...는 명령 하나를 보냅니다: NAME은 "
                               "코드나 캡션이며 대소문자를 가리지\n"),
              std::string::npos)
        << listing.out;
}

#if defined(VELNO_ROM_PATH) && defined(VELNO_SIM_PATH)
// velno-rom and velno-sim speak the language of the system or of --language like velno: their
// usage errors, refusals and help in Korean or English, the exit status the same in both.
TEST(VelnoLanguage, VelnoRomAndVelnoSimSpeakTheChosenLanguage) {
    const QString rom = QStringLiteral(VELNO_ROM_PATH);
    const QString sim = QStringLiteral(VELNO_SIM_PATH);
    const QString ko = QStringLiteral("ko_KR.UTF-8");
    const QString en = QStringLiteral("en_US.UTF-8");
    // Some rows set --language against the system's language, in both directions, and the option
    // must win before or after the command and with "=" or a blank. Where its value is bad, the
    // system's language is used again.
    const struct {
        QString program;
        QStringList args;
        QString lang;
        // 0 for help, 1 for a folder that does not exist, 2 for a usage error.
        int status;
        const char* err; // the whole of standard error
        // Enough of the help to tell the language and the program; the rest may be reworded
        // freely.
        const char* out; // the start of standard output
    } cases[] = {
        {rom,
         {"build"},
         ko,
         2,
         "velno-rom: build에는 폴더 하나가 필요합니다\n'velno-rom --help'를 실행해 보십시오.\n",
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
         "velno-rom: extract에는 파일 하나와 폴더 하나가 필요합니다\n'velno-rom --help'를 실행해 "
         "보십시오.\n",
         ""},
        {rom, {"--help"}, ko, 0, "", "사용법: velno-rom COMMAND ...\n\nVELNO 패널이"},
        {rom, {"--help"}, en, 0, "", "Usage: velno-rom COMMAND ...\n\nBuilds, lists"},
        {sim,
         {"--baud", "x"},
         ko,
         2,
         "velno-sim: --baud에는 0..4000000 정수가 필요합니다\n'velno-sim --help'를 실행해 "
         "보십시오.\n",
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
         "velno-sim: 알 수 없는 옵션 --bogus\n'velno-sim --help'를 실행해 보십시오.\n",
         ""},
        {sim,
         {"--late-ready-page", "1", "--language", "en"},
         ko,
         2,
         "velno-sim: --late-ready-page and --late-ready-ms go together\nTry 'velno-sim "
         "--help'.\n",
         ""},
        {rom,
         {"--language", "xx"},
         ko,
         2,
         "velno-rom: --language: en 또는 ko가 필요한데 'xx'입니다\n'velno-rom --help'를 실행해 "
         "보십시오.\n",
         ""},
        {sim,
         {"--language=xx"},
         ko,
         2,
         "velno-sim: --language: en 또는 ko가 필요한데 'xx'입니다\n'velno-sim --help'를 실행해 "
         "보십시오.\n",
         ""},
        {sim, {"--help"}, ko, 0, "", "사용법: velno-sim [options]\n가상 VELNO 모듈입니다."},
        {sim, {"--help"}, en, 0, "", "Usage: velno-sim [options]\nThe virtual VELNO module."},
    };
    for (const auto& c : cases) {
        // The file name alone is enough to tell the programs apart and keeps the build's path out
        // of the trace.
        SCOPED_TRACE((QFileInfo(c.program).fileName() + ' ' + c.args.join(' ') + " under " + c.lang)
                         .toStdString());
        // The third argument names the program to run; the tests above leave it out and get velno
        // itself.
        Velno run(c.args, c.lang, c.program);
        EXPECT_EQ(run.finish(), c.status);
        EXPECT_EQ(run.err, c.err);
        // EXPECT_TRUE would report only "false", so the whole output is added to the failure
        // message.
        EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
    }
}
#endif

} // namespace
} // namespace velno
