// Time to parse one script line of many words, beside the goal: a line is parsed in time linear
// in its length, and a script of 10 MB takes at most a second. Two kinds of line: a command
// followed by too many words (parsed up to its error) and PRINT with one long string.
#include "script/command_script.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

double secondsToParse(const std::string& text) {
    const auto start = std::chrono::steady_clock::now();
    const velno::ParsedScript parsed = velno::parseCommandScript(text, "bench.velno");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Keeps the work from being dropped, and shows the line was read to its end.
    if (parsed.steps.size() > 1)
        std::printf("unexpected: %zu steps\n", parsed.steps.size());
    return seconds;
}

std::string words(std::size_t count, const char* first, const char* word, const char* last) {
    std::string line = first;
    for (std::size_t i = 0; i < count; ++i)
        line += word;
    line += last;
    return line;
}

} // namespace

int main() {
    std::printf("Script line parse time (goal: linear in the line's length; a 10 MB script in "
                "at most 1 s)\n");
    std::printf("%-34s %10s %10s %12s %12s\n", "line", "words", "MB", "seconds", "s per 10 MB");
    for (const std::size_t count :
         {std::size_t(16) << 10, std::size_t(128) << 10, std::size_t(1) << 20}) {
        const struct {
            const char* what;
            std::string text;
        } lines[] = {
            {"LINE and too many words", words(count, "LINE", " 12345", "\n")},
            {"PRINT \"word word ...\"", words(count, "PRINT \"", "word ", "\"\n")},
        };
        for (const auto& line : lines) {
            const double seconds = secondsToParse(line.text);
            const double mb = double(line.text.size()) / 1e6;
            std::printf("%-34s %10zu %10.2f %12.4f %12.4f\n", line.what, count, mb, seconds,
                        seconds * 10.0 / mb);
        }
    }
    return 0;
}
