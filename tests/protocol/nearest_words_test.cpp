// "Did you mean": which names are near enough to a misspelt word to be offered.
#include "protocol/nearest_words.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

// A swap of two neighbouring letters is one edit, where counting single-letter changes alone would
// give two: "sned" reaches "send" by swapping n and e. "Line styel" needs two swaps to become
// "Line sytle", so it costs 2.
TEST(NearestWords, EditDistanceCountsASwapOfNeighboursAsOneAndIgnoresCase) {
    const struct {
        const char* a;
        const char* b;
        std::size_t edits;
    } cases[] = {
        {"send", "send", 0},
        {"sned", "send", 1},
        {"SEND", "send", 0},
        {"sen", "send", 1},
        {"sendd", "send", 1},
        {"sand", "send", 1},
        {"", "send", 4},
        {"dnes", "send", 3},
        {"Line styel", "Line style", 1},
        {"Line styel", "Line sytle", 2},
    };
    // Both orders are checked because a distance must not depend on which word was typed and which
    // is the candidate.
    for (const auto& c : cases) {
        EXPECT_EQ(editDistance(c.a, c.b), c.edits) << c.a << " / " << c.b;
        EXPECT_EQ(editDistance(c.b, c.a), c.edits) << c.b << " / " << c.a;
    }
}

// The allowance grows with the typed word, but a two-letter word still gets one edit: "ib" finds
// "id", while "xyz" has no name one edit away.
TEST(NearestWords, OffersOnlyTheNearestWithinAThirdOfTheWord) {
    const std::vector<std::string> commands = {"send", "send-bytes", "run",    "id",      "free",
                                               "demo", "decode",     "detect", "download"};
    const struct {
        const char* typed;
        std::vector<std::string> near;
    } cases[] = {
        {"sned", {"send"}},
        {"detecd", {"detect"}},
        {"dcode", {"decode"}},
        {"rn", {"run"}},
        // A short word allows one edit, never more.
        {"xyz", {}},
        {"ib", {"id"}},
        {"frobnicate", {}},
        {"downlaod", {"download"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearestWords(c.typed, commands), c.near) << c.typed;
    // At most `most`, the candidates' order kept among equals.
    EXPECT_EQ(nearestWords("ab", {"ax", "ay", "az", "aw"}, 2),
              (std::vector<std::string>{"ax", "ay"}));
    // "demo" is one edit from "dem" and "deco" is two (m to c, then an added o), so just the
    // nearer one is offered.
    EXPECT_EQ(nearestWords("dem", {"demo", "deco"}), std::vector<std::string>{"demo"});
}

// The caller passes the joining word with its blanks, so a translated one works too. It stands
// before the last item, and commas separate the earlier ones.
TEST(NearestWords, AlternativesReadAsASentence) {
    EXPECT_EQ(alternatives({}, " or "), "");
    EXPECT_EQ(alternatives({"send"}, " or "), "send");
    EXPECT_EQ(alternatives({"send", "seed"}, " or "), "send or seed");
    EXPECT_EQ(alternatives({"a", "b", "c"}, " 또는 "), "a, b 또는 c");
}

} // namespace
} // namespace velno
