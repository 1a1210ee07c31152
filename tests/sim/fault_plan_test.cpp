/*
 * Checks how configured faults change a simulated module's answers and its line, and how quickly a
 * simulated line lets bytes through. The table builds a new FaultPlan for each reply and compares
 * the bytes, delay and flags it decides, or expects no answer at all. Faults tied to a byte
 * position are queried with running byte totals, and the pacer is handed its times as plain
 * nanosecond counts, so nothing here waits on a real clock.
 */
#include "sim/fault_plan.h"
#include "sim/line_pacer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velno::sim {
namespace {

// Page -1 marks a reply that belongs to no page, so the page faults cannot match it.
const ModuleReply kAck{ReplyKind::DownloadAcknowledge, {'K'}, -1};
const ModuleReply kId{ReplyKind::Identification, {'V', 'S', '1'}, -1};
ModuleReply ready(int page) {
    return {ReplyKind::PageReady, {ModuleModel::kReadyByte}, page};
}

// One fault setting and the decision expected for one reply. When sent is false the remaining
// fields are not compared. A duplicate is only flagged: bytes still holds a single copy.
struct AnswerCase {
    const char* what;
    std::function<void(SimOptions&)> set;
    ModuleReply reply;
    bool sent;
    Bytes bytes;
    std::int64_t delayMs;
    bool vanish;
    bool duplicate;
};

TEST(FaultPlan, DecidesEachAnswer) {
    const AnswerCase cases[] = {
        {"no fault", [](SimOptions&) {}, kId, true, {'V', 'S', '1'}, 0, false, false},
        {"reply latency on every answer",
         [](SimOptions& o) { o.replyLatencyMs = 7; },
         kId,
         true,
         {'V', 'S', '1'},
         7,
         false,
         false},
        {"erase time for the first ready byte",
         [](SimOptions& o) {
             // Page 0 takes the erase time in place of the page time: 50 ms, not 55.
             o.eraseTimeMs = 50;
             o.pageTimeMs = 5;
         },
         ready(0),
         true,
         {0x06},
         50,
         false,
         false},
        {"page time for the others",
         [](SimOptions& o) {
             o.eraseTimeMs = 50;
             o.pageTimeMs = 5;
         },
         ready(3),
         true,
         {0x06},
         5,
         false,
         false},
        {"no download answer",
         [](SimOptions& o) { o.noDownloadAnswer = true; },
         kAck,
         false,
         {},
         0,
         false,
         false},
        {"wrong acknowledge",
         [](SimOptions& o) { o.wrongAck = 0x4E; },
         kAck,
         true,
         {0x4E},
         0,
         false,
         false},
        {"silent before page 2",
         [](SimOptions& o) { o.silentBeforePage = 2; },
         ready(2),
         false,
         {},
         0,
         false,
         false},
        {"silent before another page",
         [](SimOptions& o) { o.silentBeforePage = 2; },
         ready(1),
         true,
         {0x06},
         0,
         false,
         false},
        {"late ready byte",
         [](SimOptions& o) {
             // The lateness is added to the page time: 400 + 5 = 405 ms.
             o.lateReadyPage = 1;
             o.lateReadyMs = 400;
             o.pageTimeMs = 5;
         },
         ready(1),
         true,
         {0x06},
         405,
         false,
         false},
        {"vanish at page 4",
         [](SimOptions& o) { o.vanishAtPage = 4; },
         ready(4),
         true,
         {0x06},
         0,
         true,
         false},
        {"duplicate ready byte",
         [](SimOptions& o) { o.duplicateReadyPage = 0; },
         ready(0),
         true,
         {0x06},
         0,
         false,
         true},
        // The line is gone before the copy could come.
        {"vanishing wins over a duplicate",
         [](SimOptions& o) {
             o.duplicateReadyPage = 1;
             o.vanishAtPage = 1;
         },
         ready(1),
         true,
         {0x06},
         0,
         true,
         false},
    };
    for (const AnswerCase& c : cases) {
        SimOptions options;
        c.set(options);
        // A fixed seed for each case keeps the noise the same from run to run.
        std::mt19937 noise(1);
        const auto answer = FaultPlan(options).answer(c.reply, noise);
        ASSERT_EQ(answer.has_value(), c.sent) << c.what;
        if (!answer)
            continue;
        EXPECT_EQ(answer->bytes, c.bytes) << c.what;
        EXPECT_EQ(answer->delayMs, c.delayMs) << c.what;
        EXPECT_EQ(answer->vanish, c.vanish) << c.what;
        EXPECT_EQ(answer->duplicate, c.duplicate) << c.what;
    }
}

TEST(FaultPlan, GarbageFollowsTheAnswer) {
    SimOptions options;
    options.garbageBytes = 3;
    std::mt19937 noise(1);
    const auto answer = FaultPlan(options).answer(kAck, noise);
    ASSERT_TRUE(answer);
    // One acknowledge byte plus three of garbage; only the first has a fixed value, since the rest
    // are noise.
    ASSERT_EQ(answer->bytes.size(), 4u);
    EXPECT_EQ(answer->bytes[0], 'K');
}

TEST(FaultPlan, FaultsAtABytesOfTheLine) {
    SimOptions options;
    options.dropByte = 10;
    options.stopReadingAfter = 100;
    options.vanishAfter = 40;
    const FaultPlan plan(options);
    // The arguments are the bytes already passed and the size of the next chunk. Positions count
    // from zero, so a chunk covering 0 to 9 misses byte 10. The result is an index within the
    // chunk: byte 10 in a chunk starting at 8 is index 2.
    EXPECT_FALSE(plan.droppedByte(0, 10));
    EXPECT_EQ(plan.droppedByte(0, 11), 10u);
    EXPECT_EQ(plan.droppedByte(8, 4), 2u);
    EXPECT_FALSE(plan.droppedByte(11, 100));
    // Reads stop short of the first fault that strikes at a byte.
    EXPECT_EQ(plan.readLimit(0), 40u);
    EXPECT_EQ(plan.readLimit(39), 1u);
    // The vanish point at 40 is behind, so the next limit is the reading stop: 100 - 40 = 60. The
    // dropped byte at 10 never shortens a read.
    EXPECT_EQ(plan.readLimit(40), 60u);
    EXPECT_FALSE(plan.vanishes(39));
    EXPECT_TRUE(plan.vanishes(40));
    EXPECT_FALSE(plan.readingStopped(99));
    EXPECT_TRUE(plan.readingStopped(100));

    const FaultPlan none{SimOptions{}};
    EXPECT_FALSE(none.droppedByte(0, 1000));
    EXPECT_FALSE(none.readingStopped(1u << 30));
    EXPECT_FALSE(none.vanishes(1u << 30));
    // With no fault set the limit is the largest count, so a caller can take a minimum with it
    // without a special case.
    EXPECT_EQ(none.readLimit(5), std::numeric_limits<std::uint64_t>::max());
}

TEST(LinePacer, ReleasesBytesAsTheLineCarriesThem) {
    LinePacer pacer(19200); // 1920 bytes a second: one every 520.8 µs
    pacer.start(0);
    // Half a millisecond carries 0.96 of a byte, and a part of a byte is not released.
    EXPECT_EQ(pacer.release(100, 500'000), 0u);
    EXPECT_EQ(pacer.release(100, 1'000'000), 1u);  // 1.92 bytes carried, one released
    // Times run from the start, not from the last call: 19 whole bytes by 10 ms, less the one
    // already released, gives 18.
    EXPECT_EQ(pacer.release(99, 10'000'000), 18u); // 19.2 in all
    // 81 bytes still queued take 42 ms: look again in 2 ms, however long the rest takes.
    EXPECT_EQ(pacer.wakeMs(81), 2);
    EXPECT_EQ(pacer.release(3, 1'000'000'000), 3u); // never more than are queued
    // 22 released and 81 queued make 103 bytes, about 54 ms of line time, long past at one second.
    EXPECT_EQ(pacer.wakeMs(81), 1);                 // they have crossed already
    pacer.start(0);
    // Even an empty queue gives 1 ms, never 0.
    EXPECT_EQ(pacer.wakeMs(0), 1);
}

} // namespace
} // namespace velno::sim
