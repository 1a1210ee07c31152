#include "monitor/traffic_log.h"
#include "protocol/translatable_text.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using namespace std::chrono_literals;
using Clock = TrafficLog::Clock;

const Clock::time_point t0 = Clock::time_point(std::chrono::seconds(1'700'000'000));

TEST(TrafficLog, WritesAreDecodedIntoCommands) {
    TrafficLog log;
    log.addSent({0x1B, 0x43, 0x4C, 0x00, 0x1B, 0x42, 0x4C, 0x01}, t0);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.row(0).name, "Clear Screen");
    EXPECT_EQ(log.row(1).name, "Backlight");
    EXPECT_EQ(log.row(1).direction, TrafficDirection::Sent);
    EXPECT_EQ(TrafficLog::rowHex(log.row(1)), "1B 42 4C 01");
    EXPECT_EQ(TrafficLog::rowCArray(log.row(1)), "{0x1B, 0x42, 0x4C, 0x01}");
}

TEST(TrafficLog, SentRowsKeepWhichOfTheirBytesWereTypedRaw) {
    TrafficLog log(100, 20ms);
    log.addSent({0x1B, 0x43, 0x4C, 0x00}, t0);             // a button
    log.addSent({0x1B, 0x43}, t0 + 1ms, true);             // typed: half a packet ...
    log.addSent({0x4C, 0x01, 0x1B, 0x49, 0x44}, t0 + 2ms); // ... which the panel's bytes end
    log.addReceived({0x41, 0x42, 0x43}, t0 + 3ms);
    log.addSent({0x41, 0x42}, t0 + 4ms, true); // typed text ...
    log.addSent({0x43}, t0 + 5ms, true);       // ... and typed again: two sends
    log.tick(t0 + 100ms);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log.row(1).name, "Clear Screen"); // the raw bytes are decoded like any other

    const SentTraffic all = log.sentTraffic({0, 1, 2, 3, 4});
    EXPECT_EQ(toHex(all.bytes), "1B 43 4C 00 1B 43 4C 01 1B 49 44 41 42 43");
    using Span = std::pair<size_t, size_t>;
    EXPECT_EQ(all.raw, (std::vector<Span>{{4, 6}, {11, 13}, {13, 14}}));
    // Rows chosen alone: the spans count from the first byte given back.
    const SentTraffic some = log.sentTraffic({1, 4});
    EXPECT_EQ(toHex(some.bytes), "1B 43 4C 01 41 42 43");
    EXPECT_EQ(some.raw, (std::vector<Span>{{0, 2}, {4, 6}, {6, 7}}));
    log.clear();
    EXPECT_TRUE(log.sentTraffic({0}).bytes.empty());
}

// A two-page download as the panel and the module exchange it.
void download(TrafficLog& log, Clock::time_point& t, int pages, bool last) {
    const auto sent = [&](Bytes bytes) { log.addSent(bytes, t += 1ms); };
    const auto received = [&](Bytes bytes) {
        log.addReceived(bytes, t += 1ms);
        log.tick(t += 50ms);
    };
    sent({0x1B, 0x45, 0x56, 0x61, 0x70, 0x7A, 0x65, 0x61, 0x74, 0x64});
    received({0x4B});
    sent({0x02, 0x00, 0x45, 0x72, 0x61, 0x73, 0x45});
    for (int page = 0; page < pages; ++page) {
        received({0x06});
        Bytes burst(256, 0x11);
        for (char c : std::string("WritE"))
            burst.push_back(static_cast<std::uint8_t>(c));
        sent(burst);
    }
    if (last)
        received({0x06});
}

TEST(TrafficLog, AFlashDownloadIsSummedUpOnItsRequestRowAndKeepsEveryRow) {
    TrafficLog log(100, 20ms);
    Clock::time_point t = t0;
    download(log, t, 2, true);
    log.addSent({0x1B, 0x43, 0x4C, 0x00}, t += 1ms);
    // Request, K, count, erase, (ready, page, write) twice, ready, Clear Screen: every row kept.
    ASSERT_EQ(log.size(), 12u);
    ASSERT_TRUE(log.row(0).download.has_value());
    EXPECT_EQ(log.row(0).download->text(),
              "request, acknowledged, 2 pages, erased, page 2 of 2 sent, 2 written, done");
    for (size_t i = 1; i < 11; ++i)
        EXPECT_EQ(log.row(i).downloadHead, std::optional<std::uint64_t>(0)) << i;
    EXPECT_FALSE(log.row(11).downloadHead.has_value()); // the download had ended
    EXPECT_NE(log.allText().find("Page  page 2 of 2"), std::string::npos) << log.allText();

    // One that stops after its first page: the next command ends it.
    download(log, t, 1, false);
    log.addSent({0x1B, 0x43, 0x4C, 0x00}, t += 1ms);
    ASSERT_TRUE(log.row(12).download.has_value());
    EXPECT_EQ(log.row(12).download->text(),
              "request, acknowledged, 2 pages, erased, page 1 of 2 sent, 1 written, ended early");
    EXPECT_EQ(log.lastDownloadChanged(), std::optional<std::uint64_t>(12));
}

// The monitor's own words are the operator's language; the download is followed by what its
// rows are, not by their words. A translation that changes every word leaves the summaries as
// they were, and the commands' captions as designed.
TEST(TrafficLog, ADownloadIsFollowedWhateverLanguageItsWordsAreIn) {
    setTextTranslation(
        [](const char*, const char* source) { return "<" + std::string(source) + ">"; });
    TrafficLog log(100, 20ms);
    Clock::time_point t = t0;
    download(log, t, 2, true);
    log.addSent({0x1B, 0x45, 0x56, 0x61, 0x70, 0x7A, 0x65, 0x61, 0x74, 0x64}, t += 1ms);
    log.addReceived({0x4E}, t += 1ms); // not K: an older module
    log.tick(t += 50ms);
    log.addSent({0x1B, 0x43, 0x4C, 0x00}, t += 1ms);
    setTextTranslation(nullptr);

    ASSERT_EQ(log.size(), 14u);
    ASSERT_TRUE(log.row(0).download && log.row(11).download);
    EXPECT_EQ(log.row(0).download->text(),
              "request, acknowledged, 2 pages, erased, page 2 of 2 sent, 2 written, done");
    EXPECT_EQ(log.row(11).download->text(), "request, old module");
    EXPECT_EQ(log.row(0).name, "<Download request>");
    EXPECT_EQ(log.row(2).detail, "<2 pages>"); // the facts go into the translated text
    EXPECT_EQ(log.row(10).detail, "<after the last page>");
    EXPECT_EQ(log.row(12).name, "<Old module>");
    EXPECT_EQ(log.row(13).name, "Clear Screen");
    EXPECT_FALSE(log.row(13).downloadHead.has_value());
}

TEST(TrafficLog, ReadsAreGroupedAtPausesAndStampedWithTheirFirstByte) {
    TrafficLog log(100, 20ms);
    log.addSent({0x1B, 0x49, 0x44}, t0);
    log.addReceived({0x41}, t0 + 5ms);
    log.addReceived({0x42, 0x43}, t0 + 15ms); // within the pause: same group
    EXPECT_EQ(log.size(), 1u);                // the group is still open
    log.tick(t0 + 50ms);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.row(1).direction, TrafficDirection::Received);
    EXPECT_EQ(log.row(1).time, t0 + 5ms);
    EXPECT_EQ(TrafficLog::rowHex(log.row(1)), "41 42 43");
    EXPECT_EQ(log.row(1).name, "ID answer");

    log.addReceived({0x01}, t0 + 100ms);
    log.addReceived({0x02}, t0 + 200ms); // after a pause: a new group
    log.tick(t0 + 300ms);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(TrafficLog::rowHex(log.row(2)), "01");
    EXPECT_EQ(TrafficLog::rowHex(log.row(3)), "02");
}

TEST(TrafficLog, PlainTextIsClosedByAPause) {
    TrafficLog log(100, 20ms);
    log.addSent({'A', 'B'}, t0);
    log.addSent({'C'}, t0 + 1ms);
    log.tick(t0 + 5ms);
    EXPECT_EQ(log.size(), 0u);
    log.tick(t0 + 40ms);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.row(0).detail, "\"ABC\"");
    EXPECT_EQ(log.row(0).time, t0);
}

TEST(TrafficLog, TheRingStaysBoundedOverAMillionRows) {
    TrafficLog log(1000);
    const Bytes packet{0x1B, 0x4C, 0x49, 0x1E, 0x00, 0x0A, 0x00, 0x2C, 0x01, 0xC8, 0x00};
    for (int i = 0; i < 1'000'000; ++i)
        log.addSent(packet, t0 + std::chrono::microseconds(i));
    EXPECT_EQ(log.size(), 1000u);
    EXPECT_EQ(log.dropped(), 999'000u);
    // The newest rows are the ones kept.
    EXPECT_EQ(log.row(999).time, t0 + std::chrono::microseconds(999'999));
    EXPECT_EQ(log.row(0).time, t0 + std::chrono::microseconds(999'000));
    // A flood of received bytes is cut into bounded rows too.
    TrafficLog flood(10);
    flood.addReceived(Bytes(100'000, 0x55), t0);
    flood.tick(t0 + 1s);
    EXPECT_EQ(flood.size(), 10u);
    for (size_t i = 0; i < flood.size(); ++i)
        EXPECT_LE(flood.row(i).bytes.size(), TrafficLog::kMaxRowBytes);
    EXPECT_GT(flood.dropped(), 0u);
}

// A view that has shown the first rows finds the newer ones by their count, through drops from
// the ring and a clear alike.
TEST(TrafficLog, CountsEveryRowAddedThroughDropsAndClears) {
    TrafficLog log(3);
    for (std::uint8_t i = 0; i < 5; ++i)
        log.addSent({0x1B, 0x43, 0x4C, i}, t0);
    EXPECT_EQ(log.added(), 5u);
    EXPECT_EQ(log.dropped(), 2u);
    // The row at index 0 is the third added (counted from 0: the 2nd).
    EXPECT_EQ(TrafficLog::rowHex(log.row(0)), "1B 43 4C 02");
    log.clear();
    EXPECT_EQ(log.added(), 5u);
    log.addSent({0x08}, t0);
    EXPECT_EQ(log.added(), 6u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(TrafficLog::rowHex(log.row(0)), "08");
}

TEST(TrafficLog, TextOfTheWholeLogSaysWhatWasDropped) {
    TrafficLog log(1);
    log.addSent({0x08}, t0);
    log.addSent({0x08}, t0 + 1ms);
    const std::string text = log.allText();
    EXPECT_EQ(text.rfind("(1 earlier rows dropped)\n", 0), 0u);
    EXPECT_NE(text.find("  -> Back Space  [08]"), std::string::npos);
}

} // namespace
} // namespace velno
