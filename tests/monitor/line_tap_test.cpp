/*
 * Feeds hand-written bytes of both directions into a LineTap and checks the rows it makes of them:
 * wording, times, order and byte counts. Each test passes its own times and calls finish() after
 * the last bytes, before it takes the rows. words() turns rows into the text that two of the tests
 * compare, and the first test also looks at the screen the tap's module has drawn.
 */
#include "monitor/line_tap.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using namespace std::chrono_literals;
using Clock = LineTap::Clock;
using testing::hex;

// A fixed time, so expected row times are exact sums and do not depend on when the test runs.
const Clock::time_point t0 = Clock::time_point(std::chrono::seconds(1'700'000'000));

std::vector<std::string> words(const std::vector<TrafficRow>& rows) {
    std::vector<std::string> out;
    for (const TrafficRow& row : rows)
        out.push_back(TrafficLog::rowWords(row));
    return out;
}

TEST(LineTap, EveryCommandIsARowAndBytesTheModuleDropsAreRowsOfTheirOwn) {
    LineTap tap;
    tap.toModule(hex("1B 43 4C 00"                      // Clear Screen
                     "1B 4C 49 00 00 00 00 0A 00 0A 00" // LINE 0 0 10 10
                     "1B 5A 5A 01 02"                   // no such command
                     "1B 42 4C 01"                      // Backlight
                     "48 49"),                          // text, ended by nothing
                 t0);
    // Nothing follows the text "HI" to end it; finish() does, so its row can be taken.
    tap.finish();
    EXPECT_EQ(words(tap.takeRows()),
              (std::vector<std::string>{
                  "  -> Clear Screen  Page=0  [1B 43 4C 00]",
                  "  -> LINE  X1=0 Y1=0 X2=10 Y2=10  [1B 4C 49 00 00 00 00 0A 00 0A 00]",
                  "  -> (unknown command)  [1B 5A 5A]",
                  "  -> (dropped)  the module ignores these up to the next ESC  [01 02]",
                  "  -> Backlight  Backlight=1  [1B 42 4C 01]",
                  "  -> PRINT  \"HI\"  [48 49]",
              }));
    EXPECT_TRUE(tap.takeRows().empty()); // handed out once
    // 4 + 11 + 5 + 4 + 2 bytes: the two dropped ones count as well.
    EXPECT_EQ(tap.bytesToModule(), 26u);
    // The module drew the line: its pixels, and none beside it.
    const std::vector<std::uint8_t> screen = tap.module().composite();
    // The index is y * 320 + x: (5, 5) lies on the diagonal from (0, 0) to (10, 10), (6, 5) just
    // beside it.
    EXPECT_EQ(screen[5 * 320 + 5], 1);
    EXPECT_EQ(screen[5 * 320 + 6], 0);
}

TEST(LineTap, AnswersAreReadInTheLightOfTheQueryBeforeThem) {
    LineTap tap;
    tap.toModule(hex("1B 49 44"), t0); // GetID
    // The bytes do not say what they answer: these are an ID because GetID went before, and 00 04
    // below is a number, low byte first, 0x0400 = 1024.
    tap.fromModule(hex("56 53 31"), t0 + 5ms);
    tap.tick(t0 + 100ms);
    tap.toModule(hex("1B 52 46"), t0 + 200ms); // Read Buffer Free
    tap.fromModule(hex("00 04"), t0 + 205ms);
    tap.finish();
    const std::vector<TrafficRow> rows = tap.takeRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].direction, TrafficDirection::Received);
    // The time given with the answer, not that of the query or of the later tick.
    EXPECT_EQ(rows[1].time, t0 + 5ms);
    EXPECT_EQ(words(rows), (std::vector<std::string>{
                               "  -> GetID  [1B 49 44]",
                               "  <- ID answer  character \"S\"  [56 53 31]",
                               "  -> Read Buffer Free  [1B 52 46]",
                               "  <- Free buffer  1024 bytes  [00 04]",
                           }));
}

TEST(LineTap, ALongRunOfBytesLosesNoneWhateverItsRowsAre) {
    // Far more rows in one piece than the monitor's ring keeps, and one row longer than a row
    // holds, which keeps its first bytes and counts the rest.
    const struct {
        Bytes bytes;
        size_t rows;
        size_t kept; // bytes in the rows
        // Compared as an ending, so the empty one accepts whatever detail the row has.
        std::string lastDetail;
    } cases[] = {
        {Bytes(50000, 0x08), 50000, 50000, ""}, // back-space, one command each
        {Bytes(50000, 'A'), 1, 4096, ", 50000 bytes in all"},
        {[] {
             Bytes out;
             for (int i = 0; i < 20000; ++i)
                 for (std::uint8_t b : {0x1B, 0x43, 0x4C, 0x01})
                     out.push_back(b);
             return out;
         }(),
         20000, 80000, "Page=1"},
    };
    for (const auto& c : cases) {
        LineTap tap;
        tap.toModule(c.bytes, t0);
        tap.finish();
        const std::vector<TrafficRow> rows = tap.takeRows();
        size_t total = 0;
        for (const TrafficRow& row : rows)
            total += row.bytes.size();
        // Stops here on a wrong count, so rows.back() below never meets an empty vector.
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(total, c.kept);
        EXPECT_TRUE(rows.back().detail.ends_with(c.lastDetail)) << rows.back().detail;
        // Counts what came in, not what rows keep: 50000 for the long text, whose row holds 4096.
        EXPECT_EQ(tap.bytesToModule(), c.bytes.size());
    }
}

} // namespace
} // namespace velno
