// The sigrok decoder names the traffic as the traffic monitor does: the annotations it is
// checked against are the monitor's rows of the same traffic, name and fields.
#include "monitor/line_tap.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace velno {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> lines(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(SigrokDecoder, AnnotatesEachFrameWithTheMonitorsNameAndFields) {
    LineTap tap;
    auto t = LineTap::Clock::time_point(std::chrono::seconds(1'700'000'000));
    for (const std::string& line : lines(SIGROK_TRAFFIC)) {
        if (line.empty() || line[0] == '#')
            continue;
        const Bytes bytes = testing::hex(line.substr(3));
        if (line.starts_with("rx "))
            tap.toModule(bytes, t += 1ms);
        else
            tap.fromModule(bytes, t += 1ms);
        tap.tick(t += 100ms); // an answer is its own group, text ends at a pause
    }
    tap.finish();
    std::vector<std::string> rows;
    for (const TrafficRow& row : tap.takeRows())
        rows.push_back("velno-1: " + row.name + (row.detail.empty() ? "" : ": " + row.detail));
    const std::vector<std::string> expected = lines(SIGROK_EXPECTED);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(rows, expected);
}

} // namespace
} // namespace velno
