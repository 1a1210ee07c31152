// What the programs print, right and wrong input alike, in the operator's language: under a
// Korean system no line is an English sentence (the designed texts, captions, names and numbers
// may stand as they are), under an English one no line holds Hangul.
#include "tests/tools/velno/velno_cli_case.h"

namespace velno {
namespace {

using namespace clitest;

// Three Unicode blocks: the Jamo, the compatibility Jamo and the composed syllables. One character
// from any of them is enough. The pattern works on code points, so program output has to be
// decoded from UTF-8 before it is matched.
const QRegularExpression kHangul(QStringLiteral("[\\x{1100}-\\x{11FF}\\x{3130}-\\x{318F}"
                                                "\\x{AC00}-\\x{D7A3}]"));
// The small words that make a sentence English ("Try", "the", "expected"); the designed texts,
// the captions and the data the programs print have none of them. A word stands alone: "a.bmp"
// and "IN..." are no words.
QRegularExpression englishWords() {
    // Spelled in lower case here; the loop below adds the capitalised form. A word that also
    // stands alone in a caption or a name would make correct Korean output fail.
    const char* const words[] = {"the",    "a",    "an",    "is",   "are",  "not",     "no",
                                 "of",     "to",   "for",   "from", "with", "without", "expected",
                                 "cannot", "must", "takes", "try",  "got",  "such",    "needs",
                                 "and",    "or",   "at",    "in",   "on",   "by",      "as",
                                 "it",     "its",  "this",  "than", "has",  "only"};
    QStringList alternatives;
    for (const char* word : words) {
        const QString w = QString::fromLatin1(word);
        // "the" becomes "[Tt]he", which finds "The" and "the" but not "THE". For the one-letter
        // "a" the rest is empty and "[Aa]" remains.
        alternatives << QStringLiteral("[%1%2]%3").arg(w[0].toUpper(), w[0], w.mid(1));
    }
    // The two lookarounds also refuse a neighbouring dot, slash or hyphen, so "no-such.vel" does
    // not count as "no". The order of the alternatives does not matter: where "a" matches the
    // start of "an", the lookahead fails and the next alternative is tried.
    return QRegularExpression(
        QStringLiteral("(?<![\\w./-])(?:%1)(?![\\w./-])").arg(alternatives.join(QLatin1Char('|'))));
}
const QRegularExpression kEnglishWord = englishWords();

// The lines of `text` that hold Hangul (`hangul`) or read as English (otherwise).
QStringList offending(const std::string& text, bool hangul) {
    QStringList out;
    // Empty lines stay in the split and match neither pattern.
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        const bool korean = line.contains(kHangul);
        // Reads as hangul ? korean : (!korean && English word). A line with any Hangul therefore
        // passes as Korean, even when it quotes English words; only a line with no Hangul at all
        // is searched for them.
        if (hangul ? korean : !korean && line.contains(kEnglishWord))
            out << line;
    }
    return out;
}

struct Program {
    const char* name;
    QString path;
};

// Runs each program and argument list once per language and judges only the text printed, not the
// exit code.
TEST(KoreanOutput, NoEnglishSentenceUnderKoreanAndNoHangulUnderEnglish) {
    TempDir dir;
    const std::string d = dir.path().string();
    // The folder given to build, list and export-c below: one generated bitmap beside a file that
    // has the BMP signature but ends after four bytes.
    std::filesystem::create_directory(dir / "pictures");
    fixture::writeFile(dir / "pictures" / "a.bmp", fixture::makeBmp({32, 16, 1, 3}));
    fixture::writeFile(dir / "pictures" / "short.bmp", text("BMxx"));
    fixture::writeFile(dir / "broken.Rom", text("abc"));
    fixture::writeFile(dir / "notes.png", text("just some text"));
    // One-line scripts, each passed to "run" further down. Without the C++ escapes, escape.vel
    // reads GPRINT "a\q" and open.vel has a quote that is never closed.
    const struct {
        const char* name;
        std::string text;
    } scripts[] = {
        {"short.vel", "LINE 1 2\n"},         {"wait.vel", "wait 5x\n"},
        {"open.vel", "PRINT \"abc\n"},       {"rate.vel", "baud 7\n"},
        {"odd.vel", "bytes 1B4\n"},          {"word.vel", "frobnicate 1\n"},
        {"many.vel", "LINE 1 2 3 4 5\n"},    {"range.vel", "CL 300\n"},
        {"bmp.vel", "print-bmp\n"},          {"dl.vel", "download\n"},
        {"escape.vel", "GPRINT \"a\\q\"\n"}, {"quiet.vel", "\"BS\"\n"},
    };
    for (const auto& s : scripts)
        fixture::writeFile(dir / s.name, text(s.text));
    // A script that export-c cannot embed: its picture is missing.
    fixture::writeFile(dir / "picture.vel", text("print-bmp no-such.bmp 0 0 1\n"));

    const QString velno = QStringLiteral(VELNO_PATH);
    // Does not check that the file exists, so a name such as "no-such.vel" gives a path to
    // nothing, as those cases want.
    const auto at = [&](const char* name) { return QString::fromStdString(d + "/" + name); };
    struct Case {
        QString program;
        QStringList args;
    };
    // finish() waits without a time limit, so a case added here must end by itself.
    std::vector<Case> cases = {
        {velno, {}},
        {velno, {"bogus"}},
        {velno, {"--help"}},
        {velno, {"send"}},
        {velno, {"send", "BOGUS"}},
        {velno, {"send", "LINE", "1"}},
        {velno, {"send", "LINE", "a", "1", "2", "3"}},
        {velno, {"send", "CL", "300"}},
        {velno, {"send", "PRINT"}},
        {velno, {"send-bytes"}},
        {velno, {"baud", "12345"}},
        {velno, {"demo", "bogus"}},
        {velno, {"--timeout", "0", "id"}},
        {velno, {"run", at("no-such.vel")}},
        {velno, {"run", QString::fromStdString(d)}},
        {velno, {"download", at("no-such")}},
        {velno, {"send", "--help"}},
        {velno, {"run", "--help"}},
        {velno, {"download", "--help"}},
        {velno, {"--language", "xx"}},
        {velno, {"--port", "/dev/null", "id"}},
        {velno, {"--port", QString::fromStdString(d), "id"}},
        {velno, {"send-bytes", "1B", "4"}},
        {velno, {"export-c", at("wait.vel"), "-o", at("bad-name.c")}},
        {velno, {"export-c", at("picture.vel"), "-o", at("picture.c")}},
        {velno, {"commands"}},
        // Misspelt: answered with the nearest, in the operator's language.
        {velno, {"sned", "CL", "0"}},
        {velno, {"--prot", "x", "id"}},
        {velno, {"send", "Clear", "Scren", "0"}},
        {velno, {"-q", "--timeout", "1", "--port", "/dev/null", "free"}},
    };
    // A command's help for every way a command goes out on the line.
    for (const char* name : {"CL", "PRINT", "GPRINT", "Back Space", "BD", "EV"})
        cases.push_back({velno, {"send", name, "--help"}});
    // picture.vel is not in `scripts`, so only the export-c case uses it.
    for (const auto& s : scripts)
        cases.push_back({velno, {"run", at(s.name)}});
#if defined(VELNO_ROM_PATH) && defined(VELNO_SIM_PATH)
    // Both macros must be defined for these cases, because the list mixes the two programs.
    const QString rom = QStringLiteral(VELNO_ROM_PATH);
    const QString sim = QStringLiteral(VELNO_SIM_PATH);
    const std::vector<Case> others = {
        {rom, {}},
        {rom, {"bogus"}},
        {rom, {"--help"}},
        {rom, {"build"}},
        {rom, {"build", at("no-such")}},
        {rom, {"build", at("pictures")}},
        {rom, {"list", at("no-such.Rom")}},
        {rom, {"list", at("pictures")}},
        {rom, {"list", at("broken.Rom")}},
        {rom, {"extract", at("broken.Rom")}},
        {rom, {"export-c", at("pictures"), "-o", at("bad-name.c")}},
        {rom, {"convert"}},
        {rom, {"convert", "--help"}},
        {rom, {"convert", at("no-such.png"), "-o", at("out")}},
        {rom, {"convert", at("notes.png"), "-o", at("out")}},
        {rom, {"--language", "xx"}},
        {sim, {"--language", "xx"}},
        {sim, {"--bogus"}},
        {sim, {"--baud", "x"}},
        {sim, {"--late-ready-page", "1"}},
        {sim, {"--help"}},
        {rom, {"biuld", "x"}},
        {rom, {"convert", "a.png", "-o", "out", "--dithr", "none"}},
        {sim, {"--headles"}},
    };
    cases.insert(cases.end(), others.begin(), others.end());
#endif
#if defined(VELNO_PANEL_PATH)
    const QString panel = QStringLiteral(VELNO_PANEL_PATH);
    // The element type is spelled out because a range-for cannot deduce it from nested braces.
    for (const QStringList& args :
         {QStringList{"--help"}, QStringList{"--bogus"}, QStringList{"COM3"},
          QStringList{"--language", "xx"}, QStringList{"--port", "/dev/null", "--simulator"}})
        cases.push_back({panel, args});
#endif
    for (const Case& c : cases) {
        for (const bool korean : {true, false}) {
            // Reaches the program as LANG; Velno removes LC_ALL, LC_MESSAGES and LANGUAGE, which
            // would otherwise outrank it.
            const QString lang =
                korean ? QStringLiteral("ko_KR.UTF-8") : QStringLiteral("en_US.UTF-8");
            // All cases share the same checks, so the trace tells which program, arguments and
            // locale failed.
            SCOPED_TRACE(
                (QFileInfo(c.program).fileName() + ' ' + c.args.join(' ') + " under " + lang)
                    .toStdString());
            Velno run(c.args, lang, c.program);
            // Fills `out` and `err`, which are empty until then.
            run.finish();
            // Silence would pass the language check below, as would a program that never started;
            // this catches both.
            EXPECT_FALSE(run.out.empty() && run.err.empty());
            // The flag names what is forbidden: Hangul under the English locale, English sentences
            // under the Korean one.
            const QStringList wrong = offending(run.out + run.err, !korean);
            EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
        }
    }
}

} // namespace
} // namespace velno
