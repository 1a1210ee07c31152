// The programs' words in the operator's language.
#include "tests/tools/velno/velno_cli_case.h"

namespace velno {
namespace {

using namespace clitest;
using clitest::ImageFolder; // not velno::ImageFolder

// --language takes en or ko; anything else is a usage error before anything is done.
TEST(VelnoLanguage, ABadLanguageIsAUsageError) {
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
        {sim, {"--help"}, ko, 0, "", "사용법: velno-sim [options]\n가상 VELNO 모듈입니다."},
        {sim, {"--help"}, en, 0, "", "Usage: velno-sim [options]\nThe virtual VELNO module."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QFileInfo(c.program).fileName() + ' ' + c.args.join(' ') + " under " + c.lang)
                         .toStdString());
        Velno run(c.args, c.lang, c.program);
        EXPECT_EQ(run.finish(), c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
    }
}
#endif

} // namespace
} // namespace velno
