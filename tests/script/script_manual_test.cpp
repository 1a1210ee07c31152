// The script language's manual against the parser: the steps it documents are the steps the
// parser takes, no more and no fewer, and its example is a script the parser reads.
#include "script/command_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace velno {
namespace {

std::string manual() {
    std::ifstream in(VELNO_SCRIPT_MANUAL);
    EXPECT_TRUE(in) << VELNO_SCRIPT_MANUAL;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of section `name` of a manual page (from ".SH name" to the next ".SH").
std::vector<std::string> section(const std::string& page, const std::string& name) {
    std::vector<std::string> out;
    std::istringstream lines(page);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH ", 0) == 0) {
            inside = line == ".SH " + name;
            continue;
        }
        if (inside)
            out.push_back(line);
    }
    return out;
}

TEST(ScriptManual, DocumentsEveryStepTheParserTakesAndNoOther) {
    const std::string page = manual();
    // Each step is a tagged paragraph whose tag begins with the step's word: ".BI wait ...".
    std::set<std::string> documented;
    const std::vector<std::string> steps = section(page, "STEPS");
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        if (steps[i] == ".TP") {
            std::smatch m;
            const std::string& tag = steps[i + 1];
            ASSERT_TRUE(std::regex_search(tag, m, std::regex(R"(^\.B[IR]? "?([a-z\\-]+))"))) << tag;
            std::string word = m[1];
            word.erase(std::remove(word.begin(), word.end(), '\\'), word.end());
            documented.insert(word);
        }
    const std::set<std::string> parsed(scriptStepWords().begin(), scriptStepWords().end());
    EXPECT_EQ(documented, parsed);
    // And the parser takes each of them as a step: alone on a line, each wants its argument,
    // which no unknown word is told.
    for (const std::string& word : parsed) {
        const ParsedScript script = parseCommandScript(word + "\n", "s.velno");
        ASSERT_TRUE(script.error) << word;
        EXPECT_EQ(script.error->message.find("expected a command"), std::string::npos)
            << word << ": " << script.error->message;
    }
    const ParsedScript unknown = parseCommandScript("pause 1s\n", "s.velno");
    ASSERT_TRUE(unknown.error);
    EXPECT_NE(unknown.error->message.find("expected a command"), std::string::npos)
        << unknown.error->message;
}

TEST(ScriptManual, ItsExampleIsAScriptTheParserReads) {
    const std::vector<std::string> example = section(manual(), "EXAMPLES");
    std::string script;
    bool inside = false;
    for (const std::string& line : example) {
        if (line == ".nf")
            inside = true;
        else if (line == ".fi")
            inside = false;
        else if (inside && line.rfind(".", 0) != 0)
            script += line + "\n";
    }
    // roff's escapes back to the script's own characters.
    script = std::regex_replace(script, std::regex(R"(\\-)"), "-");
    script = std::regex_replace(script, std::regex(R"(\\e)"), "\\");
    ASSERT_NE(script.find("print-bmp"), std::string::npos) << script;
    const ParsedScript parsed = parseCommandScript(script, "example.velno");
    EXPECT_FALSE(parsed.error) << parsed.error->text() << "\n" << script;
    EXPECT_GE(parsed.steps.size(), 8u);
}

} // namespace
} // namespace velno
