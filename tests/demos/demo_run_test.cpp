/*
 * Checks which packets a demonstration run sends, how many cycles it lasts and how it consumes
 * random draws. Scripted draws pin exact bytes and draw counts, while the panel's own source is
 * used for whole presses, value ranges and continuity. A run is built from a kind and a source
 * owned by the test, gives one clear packet, then yields cycles until nextCycle returns an empty
 * optional. The source outlives the runs that read from it, so its position is the state that
 * carries over from one press to the next.
 */
#include "demos/demo_run.h"
#include "demos/panel_random.h"
#include "protocol/bytes.h"
#include "tests/demos/scripted_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace velno {
namespace {

using testing::per10;
using testing::per1000;
using testing::ScriptedRandom;

constexpr const char* kClear = "1B 43 4C 00";
// 21 bytes counting the three leading command bytes and the closing zero, so a Text Demo 1 cycle
// is 5 + 7 + 5 + 21 = 38 bytes.
constexpr const char* kKoreanPrint =
    "1B 50 52 BE C6 B8 A7 B4 D9 BF EE 20 BF EC B8 AE B3 AA B6 F3 00";
constexpr const char* kMakerPrint =
    "1B 50 52 54 61 72 76 69 6D 6F 20 54 65 63 68 6E 6F 6C 6F 67 79 00";

// The range test and the continuation test loop over this list, so a kind left out here would drop
// out of both without any failure.
constexpr std::array kAllKinds = {
    DemoKind::TextDemo1,  DemoKind::TextDemo2,     DemoKind::TextDemo3,     DemoKind::LineGraphic,
    DemoKind::BoxGraphic, DemoKind::CircleGraphic, DemoKind::EllipseGraphic};

// Turns the packets into the same spaced hex form as the literals in the case table, keeping their
// order, so a whole cycle compares in one step.
std::vector<std::string> hexPackets(const DemoCycle& cycle) {
    std::vector<std::string> out;
    for (const Bytes& packet : cycle.packets)
        out.push_back(toHex(packet));
    return out;
}

// Everything one press writes, packet by packet, in order.
std::vector<Bytes> press(DemoKind kind, RandomSource& source) {
    DemoRun run(kind, source);
    std::vector<Bytes> packets{run.clearPacket()};
    // The empty optional after the last cycle ends the loop. The source is left just past the
    // draws this press used, which the sequence tests below depend on.
    while (auto cycle = run.nextCycle())
        packets.insert(packets.end(), cycle->packets.begin(), cycle->packets.end());
    return packets;
}

// Reads a two-byte value sent low byte first: 17 01 gives 0x17 + 0x100 = 279. Offset 3 is the
// first value after the three command bytes, and at() throws if the packet is too short.
int wordAt(const Bytes& packet, size_t offset) {
    return packet.at(offset) | (packet.at(offset + 1) << 8);
}

// ---- Chosen draws: the values land in the right fields with the right bytes ----

struct CycleCase {
    const char* name;
    DemoKind kind;
    // Listed in the order the run must ask for them; for Text Demo 2 that is size, width, X, Y.
    std::vector<double> draws;
    std::vector<std::string> packets;
};

TEST(DemoCycleBytes, ChosenDrawsGiveTheseExactPackets) {
    // The expected fields are remainders of the scripted draw. Text X wraps at 280 and Y at 200,
    // so 1000 gives 160 (A0) and 0; figure X wraps at 320 and Y at 240, so 959 gives 319 (3F 01)
    // and 239 (EF). Font size wraps at 9, so a draw of 10 gives 1, and an odd width draw gives 1.
    // The circle radius wraps at 100, the ellipse radii at 120 and 50.
    const CycleCase cases[] = {
        {"text 1, top of both scales",
         DemoKind::TextDemo1,
         {per10(10), per1000(1000), per1000(1000)},
         {"1B 46 4F 01 00", "1B 47 4C A0 00 00 00", "1B 46 4F 01 00", kKoreanPrint}},
        {"text 1, one below the top",
         DemoKind::TextDemo1,
         {per10(9), per1000(999), per1000(999)},
         {"1B 46 4F 00 00", "1B 47 4C 9F 00 C7 00", "1B 46 4F 00 00", kKoreanPrint}},
        {"text 2, size then width then X then Y",
         DemoKind::TextDemo2,
         {per10(8), per10(7), per1000(279), per1000(150)},
         {"1B 46 4F 08 01", "1B 47 4C 17 01 96 00", "1B 46 4F 08 01", kMakerPrint}},
        {"text 2, width from an even draw",
         DemoKind::TextDemo2,
         {per10(3), per10(6), per1000(560), per1000(0)},
         {"1B 46 4F 03 00", "1B 47 4C 00 00 00 00", "1B 46 4F 03 00", kMakerPrint}},
        {"text 3 at 7, 150",
         DemoKind::TextDemo3,
         {per1000(7), per1000(150)},
         {"1B 46 4F 02 00", "1B 47 4C 07 00 96 00", "1B 50 52 20 37 20 31 35 30 00"}},
        {"text 3 at 0, 0",
         DemoKind::TextDemo3,
         {per1000(0), per1000(400)},
         {"1B 46 4F 02 00", "1B 47 4C 00 00 00 00", "1B 50 52 20 30 20 30 00"}},
        {"text 3 at the top of the scale",
         DemoKind::TextDemo3,
         {per1000(1000), per1000(999)},
         {"1B 46 4F 02 00", "1B 47 4C A0 00 C7 00", "1B 50 52 20 31 36 30 20 31 39 39 00"}},
        {"line, four draws at 500",
         DemoKind::LineGraphic,
         {per1000(500), per1000(500), per1000(500), per1000(500)},
         {"1B 4C 49 B4 00 14 00 B4 00 14 00"}},
        {"line, corners unordered and kept in draw order",
         DemoKind::LineGraphic,
         {per1000(300), per1000(200), per1000(10), per1000(5)},
         {"1B 4C 49 2C 01 C8 00 0A 00 05 00"}},
        {"box at 1000",
         DemoKind::BoxGraphic,
         {per1000(1000), per1000(1000), per1000(1000), per1000(1000)},
         {"1B 42 58 28 00 28 00 28 00 28 00"}},
        {"box at 959, the largest X and Y",
         DemoKind::BoxGraphic,
         {per1000(959), per1000(959), per1000(959), per1000(959)},
         {"1B 42 58 3F 01 EF 00 3F 01 EF 00"}},
        {"circle at its largest values",
         DemoKind::CircleGraphic,
         {per1000(959), per1000(959), per1000(999)},
         {"1B 43 49 3F 01 EF 00 63 00"}},
        {"circle at 1000",
         DemoKind::CircleGraphic,
         {per1000(1000), per1000(1000), per1000(1000)},
         {"1B 43 49 28 00 28 00 00 00"}},
        {"ellipse at its largest values",
         DemoKind::EllipseGraphic,
         {per1000(959), per1000(959), per1000(959), per1000(999)},
         {"1B 45 4C 3F 01 EF 00 77 00 31 00"}},
        {"ellipse at 999: X, Y and R1 wrap to 39",
         DemoKind::EllipseGraphic,
         {per1000(999), per1000(999), per1000(999), per1000(999)},
         {"1B 45 4C 27 00 27 00 27 00 31 00"}},
        {"ellipse at 1000",
         DemoKind::EllipseGraphic,
         {per1000(1000), per1000(1000), per1000(1000), per1000(1000)},
         {"1B 45 4C 28 00 28 00 28 00 00 00"}},
        {"ellipse, each radius from its own draw",
         DemoKind::EllipseGraphic,
         {per1000(12), per1000(34), per1000(56), per1000(78)},
         {"1B 45 4C 0C 00 22 00 38 00 1C 00"}},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom random(c.draws);
        DemoRun run(c.kind, random);
        EXPECT_EQ(toHex(run.clearPacket()), kClear);
        const auto cycle = run.nextCycle();
        ASSERT_TRUE(cycle.has_value());
        EXPECT_EQ(cycle->index, 0);
        EXPECT_EQ(hexPackets(*cycle), c.packets);
        // Equal counts show that the cycle took exactly the scripted draws; a leftover would mean
        // that some field no longer comes from its own draw.
        EXPECT_EQ(random.used(), c.draws.size());
    }
}

// ---- Draws happen only when a cycle is produced ----

struct DrawCountCase {
    DemoKind kind;
    int cycles;
    size_t drawsPerCycle;
};

TEST(DemoRun, DrawsOnlyForTheCyclesItProducesAndStopsAfterTheLast) {
    const DrawCountCase cases[] = {
        {DemoKind::TextDemo1, 41, 3},       {DemoKind::TextDemo2, 41, 4},
        {DemoKind::TextDemo3, 21, 2},       {DemoKind::LineGraphic, 201, 4},
        {DemoKind::BoxGraphic, 201, 4},     {DemoKind::CircleGraphic, 201, 3},
        {DemoKind::EllipseGraphic, 201, 4},
    };
    for (const DrawCountCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Holds exactly as many draws as a full run needs, for example 41 * 3 = 123 for Text Demo
        // 1. The parentheses matter: this is a count and a fill value, not a two-element list. The
        // value itself is irrelevant because only counts are checked.
        ScriptedRandom random(std::vector<double>(c.cycles * c.drawsPerCycle, per1000(123)));
        DemoRun run(c.kind, random);
        EXPECT_EQ(run.cycleCount(), c.cycles);
        run.clearPacket();
        // Building the run and asking for the clear packet must leave the source untouched, or the
        // first cycle would start at a shifted draw.
        EXPECT_EQ(random.used(), 0u);
        for (int i = 0; i < c.cycles; ++i) {
            ASSERT_FALSE(run.finished());
            const auto cycle = run.nextCycle();
            ASSERT_TRUE(cycle.has_value());
            EXPECT_EQ(cycle->index, i);
            // Checked after each cycle, so a run that drew all its values up front would fail on
            // the first pass even though its total was right.
            ASSERT_EQ(random.used(), (i + 1) * c.drawsPerCycle);
        }
        // Asked before the extra nextCycle call below, so finished() has to turn true with the
        // last cycle and not only once an empty result has been returned.
        EXPECT_TRUE(run.finished());
        EXPECT_EQ(run.cyclesDone(), c.cycles);
        EXPECT_FALSE(run.nextCycle().has_value());
        // The call past the end must not draw either, otherwise the next press would start at a
        // different place in the sequence.
        EXPECT_EQ(random.used(), c.cycles * c.drawsPerCycle);
    }
}

// ---- Whole presses on the panel's own source ----

struct PressCase {
    DemoKind kind;
    size_t packets;
    size_t bytes; // 0: depends on the coordinates drawn
};

// The totals are the four-byte clear packet plus the cycles: a line press is 1 + 201 = 202 packets
// and 4 + 201 * 11 = 2215 bytes, and Text Demo 1 is 1 + 41 * 4 = 165 packets and 4 + 41 * 38 =
// 1562 bytes.
TEST(DemoPress, PacketAndByteCountsStartingWithTheClearPacket) {
    const PressCase cases[] = {
        {DemoKind::TextDemo1, 165, 1562},      {DemoKind::TextDemo2, 165, 1603},
        {DemoKind::TextDemo3, 64, 0},          {DemoKind::LineGraphic, 202, 2215},
        {DemoKind::BoxGraphic, 202, 2215},     {DemoKind::CircleGraphic, 202, 1813},
        {DemoKind::EllipseGraphic, 202, 2215},
    };
    // One source serves all the presses, so the counts have to hold wherever in the sequence a
    // press begins.
    PanelRandom random;
    for (const PressCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const std::vector<Bytes> packets = press(c.kind, random);
        EXPECT_EQ(packets.size(), c.packets);
        ASSERT_FALSE(packets.empty());
        EXPECT_EQ(toHex(packets.front()), kClear);
        // The clear packet opens the press and must not come back between cycles, so exactly one
        // packet may equal it.
        EXPECT_EQ(std::count(packets.begin(), packets.end(), packets.front()), 1);
        size_t bytes = 0;
        for (const Bytes& packet : packets)
            bytes += packet.size();
        // Text Demo 3 prints its coordinates in decimal, so the packet length follows the digits:
        // 8 bytes for 0, 0 and 12 for 160, 199. Only its packet count is fixed.
        if (c.bytes != 0) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
}

TEST(DemoPress, CycleByteCountIsTheSumOfItsPackets) {
    PanelRandom random;
    // clearPacket is not called here; a cycle can be taken without it, and its four bytes are not
    // part of the cycle's count.
    DemoRun run(DemoKind::TextDemo2, random);
    const auto cycle = run.nextCycle();
    ASSERT_TRUE(cycle.has_value());
    EXPECT_EQ(cycle->byteCount(), 39u); // 5 + 7 + 5 + 22
}

TEST(DemoPress, TextCyclesKeepTheirFixedPartsOverManyPresses) {
    PanelRandom random;
    for (int p = 0; p < 30; ++p) {
        for (DemoKind kind : {DemoKind::TextDemo1, DemoKind::TextDemo2}) {
            DemoRun run(kind, random);
            while (auto cycle = run.nextCycle()) {
                ASSERT_EQ(cycle->packets.size(), 4u);
                const Bytes& font = cycle->packets[0];
                EXPECT_EQ(toHex(font).substr(0, 8), "1B 46 4F");
                EXPECT_EQ(cycle->packets[2], font) << "the font is sent again unchanged";
                EXPECT_EQ(toHex(cycle->packets[1]).substr(0, 8), "1B 47 4C");
                EXPECT_EQ(toHex(cycle->packets[3]),
                          kind == DemoKind::TextDemo1 ? kKoreanPrint : kMakerPrint);
                if (kind == DemoKind::TextDemo1) {
                    EXPECT_EQ(font.at(4), 0) << "Text Demo 1 always uses fixed width";
                }
            }
        }
        DemoRun run(DemoKind::TextDemo3, random);
        while (auto cycle = run.nextCycle()) {
            ASSERT_EQ(cycle->packets.size(), 3u);
            EXPECT_EQ(toHex(cycle->packets[0]), "1B 46 4F 02 00");
            const Bytes& locate = cycle->packets[1];
            // An assertion rather than an expectation, because the coordinates read below mean
            // nothing if this is not a locate packet.
            ASSERT_EQ(toHex(locate).substr(0, 8), "1B 47 4C");
            // The printed text is the very point the locate packet moved to.
            const std::string text =
                " " + std::to_string(wordAt(locate, 3)) + " " + std::to_string(wordAt(locate, 5));
            Bytes expected{0x1B, 0x50, 0x52};
            expected.insert(expected.end(), text.begin(), text.end());
            expected.push_back(0x00);
            EXPECT_EQ(cycle->packets[2], expected);
        }
    }
}

// Lowest and highest value seen in one field.
struct Span {
    // The start values lie outside every expected range, so a field that is never seen keeps them
    // and fails both checks at the end.
    int low = 1 << 30;
    int high = -1;
    void add(int v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

// Forty presses give each field many samples, for example 40 * 201 = 8040 ellipse radii and 40 *
// (41 + 41 + 21) = 4120 text positions. A fresh source repeats its sequence, so reaching both ends
// does not vary from one test run to the next.
TEST(DemoPress, EveryValueStaysInItsRangeAndReachesBothEnds) {
    PanelRandom random;
    Span size, width1, width2, textX, textY, figureX, figureY, radius, radius1, radius2;
    for (int p = 0; p < 40; ++p) {
        for (DemoKind kind : kAllKinds) {
            DemoRun run(kind, random);
            while (auto cycle = run.nextCycle()) {
                for (const Bytes& packet : cycle->packets) {
                    // Skips the leading "1B " and takes the next two bytes, which tell the packet
                    // types apart.
                    const std::string code = toHex(packet).substr(3, 5);
                    if (code == "46 4F") { // font
                        // Text Demo 3 sends a fixed size of 2, so its font packets are kept out of
                        // the range of drawn sizes.
                        if (kind != DemoKind::TextDemo3)
                            size.add(packet.at(3));
                        (kind == DemoKind::TextDemo2 ? width2 : width1).add(packet.at(4));
                    } else if (code == "47 4C") { // locate
                        textX.add(wordAt(packet, 3));
                        textY.add(wordAt(packet, 5));
                    } else if (code == "4C 49" || code == "42 58") { // line, box
                        // Both corners go into the same pair of spans, so the second corner is
                        // held to the same limits as the first.
                        figureX.add(wordAt(packet, 3));
                        figureY.add(wordAt(packet, 5));
                        figureX.add(wordAt(packet, 7));
                        figureY.add(wordAt(packet, 9));
                    } else if (code == "43 49") { // circle
                        figureX.add(wordAt(packet, 3));
                        figureY.add(wordAt(packet, 5));
                        radius.add(wordAt(packet, 7));
                    } else if (code == "45 4C") { // ellipse
                        figureX.add(wordAt(packet, 3));
                        figureY.add(wordAt(packet, 5));
                        radius1.add(wordAt(packet, 7));
                        radius2.add(wordAt(packet, 9));
                    } else {
                        // Print packets hold no ranged value. Anything else stops the test,
                        // including a clear packet, which this loop never requests and so must not
                        // appear inside a cycle.
                        ASSERT_EQ(code, "50 52") << "unexpected packet " << toHex(packet);
                    }
                }
            }
        }
    }
    struct Expect {
        const char* name;
        Span seen;
        int high;
    };
    const Expect expectations[] = {
        {"font size", size, 8},       {"width, demos 1 and 3", width1, 0},
        {"width, demo 2", width2, 1}, {"text X", textX, 279},
        {"text Y", textY, 199},       {"figure X", figureX, 319},
        {"figure Y", figureY, 239},   {"circle R", radius, 99},
        {"ellipse R1", radius1, 119}, {"ellipse R2", radius2, 49},
    };
    for (const Expect& e : expectations) {
        // Exact equality at both ends catches a value outside the range as well as an end that is
        // never reached.
        EXPECT_EQ(e.seen.low, 0) << e.name;
        EXPECT_EQ(e.seen.high, e.high) << e.name;
    }
}

// ---- One continuing sequence ----

TEST(DemoSequence, SamePressesAfterAFreshStartGiveTheSameBytes) {
    const DemoKind order[] = {DemoKind::TextDemo1, DemoKind::LineGraphic, DemoKind::TextDemo3,
                              DemoKind::CircleGraphic, DemoKind::TextDemo1};
    // Two separate sources, each advanced by its own presses, must stay in step through all five,
    // including the repeated Text Demo 1 at the end.
    PanelRandom first;
    PanelRandom second;
    for (DemoKind kind : order)
        EXPECT_EQ(press(kind, first), press(kind, second)) << static_cast<int>(kind);
}

TEST(DemoSequence, EveryPressContinuesWhereTheLastOneStopped) {
    for (DemoKind kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        PanelRandom random;
        const std::vector<Bytes> firstPress = press(kind, random);
        EXPECT_NE(press(kind, random), firstPress) << "a second press draws new values";
    }

    // Text and graphic demonstrations share the one sequence.
    PanelRandom afterText;
    press(DemoKind::TextDemo2, afterText);
    PanelRandom fresh;
    // Text Demo 2 has already moved its source on by 41 * 4 = 164 draws, so the same box press
    // must differ from one on an untouched source. Separate sequences for text and graphics would
    // make the two equal.
    EXPECT_NE(press(DemoKind::BoxGraphic, afterText), press(DemoKind::BoxGraphic, fresh));
}

TEST(DemoSequence, AStoppedRunLeavesTheSourceAfterItsLastCycle) {
    PanelRandom stopped;
    {
        DemoRun run(DemoKind::EllipseGraphic, stopped);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(run.nextCycle().has_value());
    } // stopped by the operator after five figures
    // Five ellipses used 5 * 4 = 20 draws, so this new run has to begin with the 21st; draws taken
    // ahead or handed back by the stopped run would shift it.
    DemoRun next(DemoKind::EllipseGraphic, stopped);
    const auto resumed = next.nextCycle();

    PanelRandom uninterrupted;
    DemoRun whole(DemoKind::EllipseGraphic, uninterrupted);
    // Declared outside the loop so that the last assignment survives: the first five cycles are
    // overwritten and the sixth is kept.
    std::optional<DemoCycle> sixth;
    for (int i = 0; i < 6; ++i)
        sixth = whole.nextCycle();

    ASSERT_TRUE(resumed.has_value());
    ASSERT_TRUE(sixth.has_value());
    // Only the packets are compared, because the index counts within a run: the resumed cycle is
    // the first of its run and the other is the sixth.
    EXPECT_EQ(resumed->packets, sixth->packets);
}

} // namespace
} // namespace velno
