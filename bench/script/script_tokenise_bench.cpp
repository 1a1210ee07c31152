// Reading a 10 MB script, beside a plain tokeniser of the same fields: the script reader splits
// lines and words, finds each command by its name, checks and encodes its arguments; the
// yardstick only splits the words and converts the numbers. Goal: the reader within 3 times the
// yardstick. Printed as both timings and their ratio.
#include "script/command_script.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace {

// About 10 MB of the lines scripts are made of: commands by code and by caption, numbers,
// strings, waits.
const std::string& script() {
    static const std::string text = [] {
        const char* const lines[] = {
            "CL 0\n",
            "LINE 30 10 300 200\n",
            "BOX FILL 0 0 319 239 1\n",
            "PRINT \"TARVIMO VELNO\\r\\n\"\n",
            "Clear Screen 1   # a comment\n",
            "wait 5ms\n",
            "LO 12 7\n",
        };
        std::string all;
        for (std::size_t i = 0; all.size() < 10'000'000; ++i)
            all += lines[i % std::size(lines)];
        return all;
    }();
    return text;
}

// The yardstick: words split at blanks up to a '#', strings taken between quotes, numbers
// converted; no names looked up, nothing checked or encoded.
std::size_t plainTokens(std::string_view text) {
    std::size_t fields = 0;
    long sum = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            i = end == std::string_view::npos ? text.size() : end + 1;
            ++fields;
        } else {
            const std::size_t start = i;
            while (i < text.size() && text[i] != ' ' && text[i] != '\n' && text[i] != '\r')
                ++i;
            int value = 0;
            if (std::from_chars(text.data() + start, text.data() + i, value).ec == std::errc())
                sum += value;
            ++fields;
        }
    }
    benchmark::DoNotOptimize(sum);
    return fields;
}

void plainTokeniser(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(plainTokens(script()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(script().size()));
}

void scriptReader(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t steps = 0;
        const auto error = velno::readCommandScript(script(), "bench.velno",
                                                    [&](velno::ScriptStep&&) { ++steps; });
        if (error)
            state.SkipWithError(error->text().c_str());
        benchmark::DoNotOptimize(steps);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(script().size()));
}

BENCHMARK(plainTokeniser)->Unit(benchmark::kMillisecond);
BENCHMARK(scriptReader)->Unit(benchmark::kMillisecond);

// The console's lines, and the ratio of the two beside the goal.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double plain = seconds_["plainTokeniser"];
        const double reader = seconds_["scriptReader"];
        if (plain > 0)
            std::printf("script reader / plain tokeniser on %.1f MB: %.2f (goal: at most 3)\n",
                        double(script().size()) / 1e6, reader / plain);
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
