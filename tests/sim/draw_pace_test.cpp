#include "sim/draw_pace.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

using test::hex;
using test::operator+;

// BOX FILL over the whole screen, logic NOP: 0,0 to 319,239.
const Bytes kFullFill = hex("1B 42 46 00 00 00 00 3F 01 EF 00 03");
const Bytes kReadFree = hex("1B 52 46");

Bytes repeated(const Bytes& bytes, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

struct Fixture {
    ModuleModel model;
    std::vector<std::string> log;
    DrawPace pace{model, DrawTime{}};
    Fixture() {
        model.setCommandLog([this](const std::string& line) { log.push_back(line); });
    }
    std::size_t arrive(const Bytes& bytes, std::int64_t nowNs) {
        return pace.arrive(bytes.data(), bytes.size(), nowNs);
    }
};

TEST(DrawTime, AFullScreenFillTakesLongerThanItsBytesAt115200) {
    // 12 bytes of 10 bits at 115200: 1041667 ns.
    EXPECT_EQ(DrawTime{}.costNs(320 * 240), 2'020'000);
    EXPECT_GT(DrawTime{}.costNs(320 * 240), 1'041'667);
    EXPECT_EQ(DrawTime{2.0}.costNs(320 * 240), 4'040'000);
    EXPECT_EQ(DrawTime{0.5}.costNs(0), 50'000);
}

TEST(DrawTime, ParsesRealisticOrAPositiveScale) {
    const struct {
        const char* text;
        std::optional<double> scale;
    } cases[] = {{"realistic", 1.0},   {"2", 2.0},           {"0.25", 0.25},
                 {"0", std::nullopt},  {"-1", std::nullopt}, {"fast", std::nullopt},
                 {"2x", std::nullopt}, {"", std::nullopt},   {"inf", std::nullopt},
                 {"nan", std::nullopt}};
    for (const auto& c : cases) {
        const auto time = DrawTime::parse(c.text);
        ASSERT_EQ(time.has_value(), c.scale.has_value()) << c.text;
        if (time) {
            EXPECT_EQ(time->scale, *c.scale) << c.text;
        }
    }
}

TEST(DrawPace, ACommandKeepsTheModuleDrawingWhileTheNextWaitsInTheBuffer) {
    Fixture f;
    Bytes two = repeated(kFullFill, 2);
    two[11 + 12] = 0x02; // the second fill XORs: the screen ends up clear again
    EXPECT_EQ(f.arrive(two, 0), 0u);
    EXPECT_EQ(f.model.layer(2).count(), 320 * 240);
    EXPECT_EQ(f.pace.buffered(), 12u);
    EXPECT_EQ(f.pace.nextReadyNs(), 2'020'000);

    f.pace.advance(2'019'999);
    EXPECT_EQ(f.pace.buffered(), 12u);
    EXPECT_EQ(f.model.layer(2).count(), 320 * 240);

    f.pace.advance(2'020'000);
    EXPECT_EQ(f.pace.buffered(), 0u);
    EXPECT_EQ(f.model.layer(2).count(), 0);
    EXPECT_FALSE(f.pace.nextReadyNs());
}

TEST(DrawPace, AnIdleModuleReadsABytesAsItComes) {
    Fixture f;
    f.arrive(kFullFill, 0);
    // Long after the first fill was drawn the second one is read at once.
    f.arrive(kReadFree, 10'000'000);
    EXPECT_EQ(f.pace.buffered(), 0u);
    const auto replies = f.model.takeReplies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes, hex("00 04"));
}

TEST(DrawPace, ReadBufferFreeAnswersTheSpaceLeftWhenItIsRead) {
    Fixture f;
    // The fill is drawn at once; "RF" and eight more fills (96 bytes) wait behind it.
    f.arrive(kFullFill + kReadFree + repeated(kFullFill, 8), 0);
    EXPECT_FALSE(f.model.hasReplies());
    f.pace.advance(2'020'000);
    const auto replies = f.model.takeReplies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes, hex("A0 03")); // 1024 - 96 = 928
}

TEST(DrawPace, BytesThatFindTheBufferFullAreLostAndToldOnceAStretch) {
    Fixture f;
    f.log.clear();
    // One fill drawing, 1024 bytes waiting, 80 lost.
    EXPECT_EQ(f.arrive(repeated(kFullFill, 93), 0), 80u);
    EXPECT_EQ(f.pace.buffered(), 1024u);
    EXPECT_EQ(f.pace.lost(), 80u);
    // The same stretch goes on: nothing is told yet.
    EXPECT_EQ(f.arrive(hex("41 42"), 1'000'000), 2u);
    const auto told = [&f] {
        std::vector<std::string> lines;
        for (const std::string& line : f.log)
            if (line.starts_with("receive buffer"))
                lines.push_back(line);
        return lines;
    };
    EXPECT_TRUE(told().empty());
    // The first fill is done: 12 bytes leave, the next byte is taken and the stretch told.
    EXPECT_EQ(f.arrive(hex("43"), 2'020'000), 0u);
    EXPECT_EQ(told(),
              std::vector<std::string>{"receive buffer full: 82 bytes lost after BOX FILL"});
    EXPECT_EQ(f.pace.lost(), 82u);

    // A second stretch is told on its own, by flushLog when nothing more comes.
    f.arrive(repeated(kFullFill, 2), 2'020'000);
    f.pace.flushLog();
    ASSERT_EQ(told().size(), 2u);
    EXPECT_EQ(told()[1], "receive buffer full: 13 bytes lost after BOX FILL");
}

TEST(DrawPace, AStoppedModuleDrawsWhatItsBufferHolds) {
    Fixture f;
    Bytes fills = repeated(kFullFill, 3);
    fills[11 + 12] = 0x02; // XOR: clear again, then the third fills once more
    f.arrive(fills, 0);
    EXPECT_EQ(f.pace.buffered(), 24u);
    f.pace.drain();
    EXPECT_EQ(f.pace.buffered(), 0u);
    EXPECT_EQ(f.model.layer(2).count(), 320 * 240);
    EXPECT_EQ(f.model.commandsDone(), 3u);
}

} // namespace
} // namespace velno::sim
