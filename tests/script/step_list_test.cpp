// The compact list of a run's steps gives back every step as it was put in, with its line, and
// a copy keeps its steps while the original grows.
#include "script/script_steps.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using namespace std::chrono_literals;
using testing::hex;

// A step as text: its kind, its line and what it carries.
std::string shown(const step::Step& s) {
    std::string out = std::to_string(s.line) + " ";
    std::visit(
        [&](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, ScriptSend>)
                out += "send " + std::to_string(int(a.command)) + " " + toHex(a.bytes);
            else if constexpr (std::is_same_v<T, ScriptBytes>)
                out += "bytes " + toHex(a.bytes);
            else if constexpr (std::is_same_v<T, ScriptWait>)
                out += "wait " + std::to_string(a.duration.count());
            else if constexpr (std::is_same_v<T, ScriptBaud>)
                out += "baud " + std::to_string(a.rate) + " " + std::to_string(a.option);
            else if constexpr (std::is_same_v<T, step::Download>)
                out += "download " + a.source + " " + toHex(a.rom);
            else if constexpr (std::is_same_v<T, step::DirectPrint>)
                out += "print " + toHex(a.wire);
            else if constexpr (std::is_same_v<T, step::Ask>)
                out += "ask " + std::to_string(int(a.query));
            else if constexpr (std::is_same_v<T, step::Demo>)
                out += "demo " + std::to_string(int(a.kind));
            else
                out += "other";
        },
        s.action);
    return out;
}

std::vector<std::string> shownAll(const StepList& list) {
    std::vector<std::string> all;
    for (const step::Step& s : list.toVector())
        all.push_back(shown(s));
    return all;
}

TEST(StepList, GivesBackEveryKindOfStepWithItsLine) {
    Bytes long_(300, 0xAB); // a length of two varint bytes
    std::vector<step::Step> steps;
    steps.emplace_back(ScriptSend{CommandId::ClearScreen, hex("1B 43 4C 00")}, 1);
    steps.emplace_back(ScriptBytes{long_}, 2);
    steps.emplace_back(ScriptBytes{{}}, 2);
    steps.emplace_back(ScriptWait{86400000ms}, 200000); // a day, far down the script
    steps.emplace_back(ScriptBaud{115200, 8}, 3);       // a line before the last one
    steps.emplace_back(step::Download{hex("01 02"), 2, {}, "images"}, 4);
    steps.emplace_back(step::DirectPrint{hex("1B 42 44")}, 5);
    steps.emplace_back(step::Ask{step::Query::FreeBuffer}, 6);
    steps.emplace_back(step::Demo{DemoKind::LineGraphic}, 0); // from the command line
    steps.emplace_back(ScriptSend{CommandId::Print, hex("41")}, 7);

    const StepList list(steps);
    ASSERT_EQ(list.size(), steps.size());
    std::vector<std::string> expected;
    for (const step::Step& s : steps)
        expected.push_back(shown(s));
    EXPECT_EQ(shownAll(list), expected);

    // Read with a cursor: one step at a time, then nothing.
    StepList::Cursor cursor;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto s = list.next(cursor);
        ASSERT_TRUE(s);
        EXPECT_EQ(shown(*s), expected[i]);
    }
    EXPECT_FALSE(list.next(cursor));
    EXPECT_FALSE(list.next(cursor));
}

TEST(StepList, ACopyKeepsItsStepsWhileTheOriginalGrows) {
    StepList list;
    list.emplace_back(ScriptSend{CommandId::ClearScreen, hex("1B 43 4C 00")}, 1);
    const StepList copy = list;
    // Read part of the copy, then let the original grow under it.
    StepList::Cursor cursor;
    ASSERT_TRUE(copy.next(cursor));
    list.emplace_back(ScriptWait{5ms}, 2);
    list.emplace_back(step::Ask{step::Query::Id}, 3);
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_FALSE(copy.next(cursor));
    EXPECT_EQ(shownAll(copy), std::vector<std::string>{"1 send 0 1B 43 4C 00"});
    EXPECT_EQ(shownAll(list),
              (std::vector<std::string>{"1 send 0 1B 43 4C 00", "2 wait 5", "3 ask 0"}));
}

TEST(StepList, HeldSizeIsWhatAStepAddsSoAReservedListNeedsNoMore) {
    const std::vector<std::pair<step::Action, int>> steps = {
        {ScriptSend{CommandId::ClearScreen, hex("1B 43 4C 00")}, 1},
        {ScriptBytes{Bytes(200, 1)}, 9},
        {ScriptWait{250ms}, 2},
        {ScriptBaud{9600, 4}, 70000},
    };
    StepList list;
    std::size_t total = 0;
    int last = 0;
    for (const auto& [action, line] : steps) {
        total += StepList::heldSize(action, line, last);
        last = line;
    }
    list.reserve(total);
    const std::size_t reserved = list.heldBytes();
    for (const auto& [action, line] : steps)
        list.emplace_back(action, line);
    EXPECT_EQ(list.heldBytes(), reserved); // no growth: the measure was right or too large
    // 1 kind + 1 line + 1 command + 1 length + 4 bytes.
    EXPECT_EQ(StepList::heldSize(ScriptSend{CommandId::ClearScreen, hex("1B 43 4C 00")}, 5, 4), 8u);
}

} // namespace
} // namespace velno
