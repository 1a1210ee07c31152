/*
 * Feeds bytes to a RateSearch as if read at its current rate and checks whether it accepts that
 * rate, wants another or waits for more. The search does not change rate by itself: the caller
 * calls next() after TryNext or when nothing arrives, and collects the bytes with takeBytes() once
 * the verdict is Found.
 */
#include "monitor/rate_search.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using testing::hex;
using Verdict = RateSearch::Verdict;

TEST(RateSearch, ARateIsTakenOnceTwoCommandsDecodeWholeAndGivenUpOnAnythingElse) {
    const struct {
        const char* what;
        std::vector<std::string> pieces; // read one after the other at 19200
        Verdict verdict;
    } cases[] = {
        {"two commands", {"1B 43 4C 00 1B 42", "4C 01"}, Verdict::Found},
        {"begun in the middle of a command",
         {"0A 00 C8 00 1B 43 4C 00 1B 42 4C 01"},
         Verdict::Found},
        {"text between them counts for nothing", {"1B 43 4C 00 41 42 43"}, Verdict::Undecided},
        {"one command and half of the next", {"1B 43 4C 00 1B 4C 49 00"}, Verdict::Undecided},
        // What 19200 baud looks like read at 9600: bytes the module knows no command of.
        {"an unknown command", {"1B 78 80 F8 1B 43 4C 00"}, Verdict::TryNext},
        {"bytes the module drops", {"1B 43 4C 00 1B 00 1B 43 4C 00"}, Verdict::TryNext},
        {"a window of text without a command", {std::string(3 * 256, 'A')}, Verdict::TryNext},
    };
    for (const auto& c : cases) {
        RateSearch search;
        EXPECT_EQ(search.rate(), 19200) << c.what;
        Verdict verdict = Verdict::Undecided;
        // The verdict after the last piece is the one checked. In the first case the second
        // command comes as 1B 42 and then 4C 01, so half a command must carry over between calls.
        for (const std::string& piece : c.pieces)
            verdict = search.add(hex(piece));
        EXPECT_EQ(verdict, c.verdict) << c.what;
    }
}

TEST(RateSearch, TriesEveryRateInTurnAndHandsBackTheBytesOfTheOneFound) {
    RateSearch search({19200, 9600, 115200});
    EXPECT_EQ(search.add(hex("1B 78 80")), Verdict::TryNext);
    search.next();
    EXPECT_EQ(search.rate(), 9600);
    search.next(); // nothing came in time
    EXPECT_EQ(search.rate(), 115200);
    EXPECT_EQ(search.add(hex("FF 1B 43 4C 00")), Verdict::Undecided);
    EXPECT_EQ(search.add(hex("1B 43 4C 01")), Verdict::Found);
    // 1B 00 leads to TryNext in the table above; here it changes neither the verdict nor the bytes
    // handed back.
    EXPECT_EQ(search.add(hex("1B 00")), Verdict::Found); // decided: nothing more is judged
    EXPECT_EQ(toHex(search.takeBytes()), "FF 1B 43 4C 00 1B 43 4C 01");
    // The 1B 78 80 read at 19200; the FF read at 115200 was handed back, not discarded.
    EXPECT_EQ(search.discarded(), 3u);
    search.next();
    EXPECT_EQ(search.rate(), 19200); // round again
}

} // namespace
} // namespace velno
