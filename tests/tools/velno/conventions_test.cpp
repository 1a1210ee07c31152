// The conventions the four programs share: --version and -V, --help, "did you mean" for a
// misspelt command, option or caption, velno's --verbose trace and --quiet, and the notice of the
// default port.
#include "protocol/character_width.h"
#include "tests/tools/velno/velno_cli_case.h"

namespace velno {
namespace {

using namespace clitest;

// The name is the one the program prints in its own output, which the tests compare with; the path
// is where the build put it.
struct Program {
    const char* name;
    QString path;
};

// Lists the programs this build has. velno is always among them and the others join when their
// paths are defined, so a test that loops over the list adapts to a partial build.
std::vector<Program> programs() {
    std::vector<Program> out = {{"velno", QStringLiteral(VELNO_PATH)}};
#if defined(VELNO_ROM_PATH) && defined(VELNO_SIM_PATH)
    out.push_back({"velno-rom", QStringLiteral(VELNO_ROM_PATH)});
    out.push_back({"velno-sim", QStringLiteral(VELNO_SIM_PATH)});
#endif
#if defined(VELNO_PANEL_PATH)
    out.push_back({"velno-panel", QStringLiteral(VELNO_PANEL_PATH)});
#endif
    return out;
}

TEST(Conventions, VersionAndHelpOfEveryProgramExitZeroWithOneFirstLine) {
    const QRegularExpression versionLine(QStringLiteral(
        R"(^(velno|velno-rom|velno-sim|velno-panel) \d+\.\d+\.\d+ \(Qt \d+\.\d+\.\d+\)\n$)"));
    for (const Program& program : programs()) {
        SCOPED_TRACE(program.name);
        std::string first;
        for (const char* option : {"--version", "-V"}) {
            Velno run({option}, QStringLiteral("C.UTF-8"), program.path);
            EXPECT_EQ(run.finish(), 0) << option << run.err;
            EXPECT_TRUE(versionLine.match(QString::fromStdString(run.out)).hasMatch())
                << option << ": " << run.out;
            // The pattern accepts any of the four names, so this ties the line to the program that
            // ran. The space after the name matters: without it, velno would also accept a line
            // that begins with velno-rom.
            EXPECT_EQ(run.out.substr(0, std::string(program.name).size() + 1),
                      std::string(program.name) + " ");
            // Keeps what --version printed, so that -V has to give exactly the same text.
            if (first.empty())
                first = run.out;
            EXPECT_EQ(run.out, first) << option;
        }
        for (const char* option : {"--help", "-h"}) {
            Velno run({option}, QStringLiteral("C.UTF-8"), program.path);
            EXPECT_EQ(run.finish(), 0) << option << run.err;
            // rfind with position 0 looks at the very start and nowhere else, so this asks whether
            // the help begins with the usage line.
            EXPECT_EQ(run.out.rfind("Usage: " + std::string(program.name) + " ", 0), 0u)
                << option << ": " << run.out.substr(0, 80);
        }
    }
}

// Every line of every help, in both languages, fits a terminal of 80 columns (a Hangul syllable
// takes two).
TEST(Conventions, HelpLinesFitEightyColumns) {
    // Each entry is a program with the arguments that make it print one help text. All are
    // gathered first, then run under both languages.
    std::vector<std::pair<QString, QStringList>> helps;
    for (const Program& program : programs())
        helps.push_back({program.path, {"--help"}});
    for (const char* command :
         {"send", "send-bytes", "commands", "id", "free", "baud", "detect", "print-bmp", "download",
          "run", "demo", "listen", "decode", "export-c"})
        helps.push_back({QStringLiteral(VELNO_PATH), {command, "--help"}});
#if defined(VELNO_ROM_PATH)
    helps.push_back({QStringLiteral(VELNO_ROM_PATH), {"convert", "--help"}});
#endif
    // One command of the module, for every way a command goes out on the line.
    for (const char* name : {"CL", "LINE", "PRINT", "GPRINT", "Back Space", "BD", "EV", "BF"})
        helps.push_back({QStringLiteral(VELNO_PATH), {"send", name, "--help"}});
    for (const QString& lang : {QStringLiteral("en_US.UTF-8"), QStringLiteral("ko_KR.UTF-8")})
        for (const auto& [path, args] : helps) {
            Velno run(args, lang, path);
            // Stops at a failed run, since an empty or broken output would pass the width check
            // without having shown a line.
            ASSERT_EQ(run.finish(), 0) << run.err;
            std::size_t start = 0;
            while (start < run.out.size()) {
                const std::size_t end = run.out.find('\n', start);
                const std::string line = run.out.substr(start, end - start);
                // Width is counted in terminal columns, not bytes: a Hangul syllable takes three
                // bytes in UTF-8 but two columns.
                EXPECT_LE(displayWidth(line), 80)
                    << QFileInfo(path).fileName().toStdString() << " "
                    << args.join(' ').toStdString() << " under " << lang.toStdString() << ":\n"
                    << line;
                // The last piece has no newline after it. Leaving here is necessary, because npos
                // + 1 wraps to 0 and the loop would start over without end.
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
        }
}

TEST(Conventions, AMisspeltCommandOptionOrCaptionNamesTheNearest) {
    struct Case {
        QString program;
        QStringList args;
        const char* said; // the first line of standard error
    };
    // In the caption case the shell words are separate: the message quotes just the first,
    // 'Clear', yet the suggestion is found for the two together, "Clear Screen".
    std::vector<Case> cases =
    { {VELNO_PATH, {"sned", "CL", "0"}, "velno: unknown command 'sned'; did you mean send?"},
      {VELNO_PATH,
       {"--prot", "x", "send", "CL", "0"},
       "velno: unknown option '--prot'; did you mean --port?"},
      {VELNO_PATH, {"--verbos", "id"}, "velno: unknown option '--verbos'; did you mean --verbose?"},
      {VELNO_PATH,
       {"send", "Clear", "Scren", "0"},
       "velno: send: unknown command 'Clear'; did you mean \"Clear Screen\"?"},
      {VELNO_PATH,
       {"send", "LINR", "1", "2"},
       "velno: send: unknown command 'LINR'; did you mean LINE?"},
      // Far from every name: no guess, the old words.
      {VELNO_PATH, {"frobnicate"}, "velno: unknown command 'frobnicate'"},
      {VELNO_PATH,
       {"send", "XYZZY"},
       "velno: send: unknown command 'XYZZY': expected two code letters or a button caption"},
#if defined(VELNO_ROM_PATH) && defined(VELNO_SIM_PATH)
      {VELNO_ROM_PATH, {"biuld", "x"}, "velno-rom: unknown command 'biuld'; did you mean build?"},
      {VELNO_ROM_PATH,
       {"extract", "a", "b", "--ones-blak"},
       "velno-rom: unknown option '--ones-blak'; did you mean --ones-black?"},
      {VELNO_ROM_PATH,
       {"convert", "a.png", "-o", "out", "--dithr", "atkinson"},
       "velno-rom convert: unknown option '--dithr'; did you mean --dither?"},
      {VELNO_SIM_PATH,
       {"--headles"},
       "velno-sim: unknown option --headles; did you mean "
       "--headless?"},
#endif
#if defined(VELNO_PANEL_PATH)
      {VELNO_PANEL_PATH,
       {"--simulatr"},
       "velno-panel: unknown option '--simulatr'; did you mean --simulator?"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        FakeModule line;
        Velno run(c.args, QStringLiteral("C.UTF-8"), c.program);
        // A misspelling is a usage error, status 2, whichever program was called and whether the
        // wrong word is a command, an option or a caption.
        EXPECT_EQ(run.finish(), 2);
        // Just the first line is compared, so further lines, such as a pointer to the help, may
        // follow. Without any newline, find gives npos and the whole text is compared.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.said);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(toHex(line.drain(10ms)), "");
    }
}

TEST(Conventions, VerboseTracesTheLineAndEveryPacketWithItsTime) {
    FakeModule line;
    Velno velno(on(line, {"--verbose", "send", "LINE", "30", "10", "300", "200"}));
    // The bytes on the line must be the plain command: tracing must not change what is sent.
    EXPECT_EQ(toHex(line.next(11)), "1B 4C 49 1E 00 0A 00 2C 01 C8 00");
    ASSERT_EQ(velno.finish(), 0) << velno.err;
    EXPECT_EQ(velno.out, "");
    const std::string port = line.port().toStdString();
    EXPECT_NE(velno.err.find("velno: " + port + ": 19200,N,8,1\n"), std::string::npos) << velno.err;
    // The time varies, so it is matched as digits with three decimals. The port's path is escaped
    // because it goes into a pattern, and the multiline option lets ^ and $ match at each line of
    // a trace that has other lines too.
    const QRegularExpression sent(QStringLiteral(R"(^velno: \d+\.\d{3} %1 > 1B 4C 49 1E 00 0A 00 )"
                                                 R"(2C 01 C8 00$)")
                                      .arg(QRegularExpression::escape(line.port())),
                                  QRegularExpression::MultilineOption);
    EXPECT_TRUE(sent.match(QString::fromStdString(velno.err)).hasMatch()) << velno.err;
}

TEST(Conventions, VerboseShowsTheAnswersOfADownloadAndQuietNothingAtAll) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "--quiet" : "--verbose");
        clitest::ImageFolder images;
        FakeModule line;
        // The counts run from the start of the exchange: K after the first 10 bytes, 01 after 7
        // more (17), and 01 again after a packet of 256 + 5 bytes (278). The reads below take the
        // same 10, 7 and 261 bytes.
        line.after(10, text("K")).after(17, hex("01")).after(17 + 256 + 5, hex("01"));
        Velno velno(
            on(line, {quiet ? "-q" : "-v", "--timeout", "10000", "download", images.path()}));
        EXPECT_EQ(toHex(line.next(10, 10s)), "1B 45 56 61 70 7A 65 61 74 64");
        EXPECT_EQ(toHex(line.next(7)), "01 00 45 72 61 73 45");
        line.next(256 + 5);
        ASSERT_EQ(velno.finish(), 0) << velno.err;
        // Quiet silences both streams even for a download that succeeds. Verbose leaves the usual
        // message on standard output and puts the trace on standard error, with > for bytes sent
        // and < for bytes received.
        if (quiet) {
            EXPECT_EQ(velno.out, "");
            EXPECT_EQ(velno.err, "");
        } else {
            EXPECT_NE(velno.out.find("Download Done !"), std::string::npos) << velno.out;
            const std::string port = line.port().toStdString();
            EXPECT_NE(velno.err.find(" " + port + " > 1B 45 56 61 70 7A 65 61 74 64\n"),
                      std::string::npos)
                << velno.err;
            // 4B is the letter K that the module answered with.
            EXPECT_NE(velno.err.find(" " + port + " < 4B\n"), std::string::npos) << velno.err;
            EXPECT_NE(velno.err.find(" " + port + " < 01\n"), std::string::npos) << velno.err;
        }
    }
}

TEST(Conventions, QuietKeepsTheErrorsAndTheAnswersAskedFor) {
    FakeModule line;
    // The module is given no answer to send, so the request times out after 50 ms and ends with
    // status 1. --quiet must not swallow that error.
    Velno failed(on(line, {"-q", "--timeout", "50", "free"}));
    EXPECT_EQ(failed.finish(), 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err, "");
#if defined(VELNO_ROM_PATH) && defined(VELNO_SIM_PATH)
    // A folder without its image ROM yet: one picture of a record of 8 + 64 bytes.
    TempDir images;
    // 32 x 16 pixels at one bit each are 512 bits, the 64 bytes of picture data in the record.
    fixture::writeFile(images.path() / "a.bmp", fixture::makeBmp({32, 16, 1, 3}));
    const QString folder = QString::fromStdString(images.path().string());
    Velno built({"--quiet", "build", folder}, QStringLiteral("C.UTF-8"),
                QStringLiteral(VELNO_ROM_PATH));
    // The two runs below build on this one: list reads the BmpImage.Rom written here, and the
    // verbose build expects to find it in the folder.
    EXPECT_EQ(built.finish(), 0) << built.err;
    EXPECT_EQ(built.out, "");
    EXPECT_EQ(built.err, "");
    // list exists to print: its records stay.
    Velno listed({"list", "-q", folder + "/BmpImage.Rom"}, QStringLiteral("C.UTF-8"),
                 QStringLiteral(VELNO_ROM_PATH));
    EXPECT_EQ(listed.finish(), 0) << listed.err;
    EXPECT_NE(listed.out, "");
    Velno verbose({"build", folder, "--verbose"}, QStringLiteral("C.UTF-8"),
                  QStringLiteral(VELNO_ROM_PATH));
    // The 76 bytes in the expected text are the record of 72, 8 + 64, and four more.
    EXPECT_EQ(verbose.finish(), 0) << verbose.err;
    // The ROM the quiet build wrote is passed over, as ever, and the new one named with its size.
    EXPECT_EQ(verbose.err, "velno-rom: passed over BmpImage.Rom: the image ROM file itself\n"
                           "velno-rom: wrote " +
                               folder.toStdString() + "/BmpImage.Rom, 76 bytes\n");
#endif
}

// A command that goes out on the platform's first port without --port says which port that is,
// before anything else; --quiet keeps it back, and a named port needs no notice.
TEST(Conventions, TheDefaultPortIsNamedWhenNoneWasGiven) {
    // A named port that does not exist fails at opening with status 3, and even then the notice
    // must not appear.
    Velno named({"--port", "/nonexistent/tty", "--timeout", "1", "free"});
    EXPECT_EQ(named.finish(), 3);
    EXPECT_EQ(named.err.find("no --port given"), std::string::npos) << named.err;
    Velno velno({"--timeout", "1", "free"});
    // The exit status is left unchecked, because whether the first serial port exists and can be
    // opened depends on the machine. The notice comes before the opening, so it is there either
    // way.
    velno.finish();
    // Pseudo-terminals, and so these tests, are POSIX: the first port is /dev/ttyS0.
    EXPECT_EQ(velno.err.substr(0, velno.err.find('\n')),
              "velno: using /dev/ttyS0 (no --port given)");
    Velno quiet({"-q", "--timeout", "1", "free"});
    // Again just the notice is looked for: an error about the port may still be printed under -q.
    quiet.finish();
    EXPECT_EQ(quiet.err.find("no --port given"), std::string::npos) << quiet.err;
}

} // namespace
} // namespace velno
