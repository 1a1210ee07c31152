/*
 * Checks how parseSimOptions turns an argument list into the simulator's settings, or refuses it.
 * The result tests as true when the line was accepted and then gives access to the fields; on a
 * refusal it is false and the reason goes into the optional error string. The tests go from the
 * defaults, through a line that sets many options at once, to refused lines and their exact
 * messages. They work on argument lists alone and start no simulator.
 */
#include "tools/velno-sim/sim_command_line.h"

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

// With no arguments each fault checked here is off. The page and byte settings use -1 for off,
// while wrongAck is empty rather than a number.
TEST(SimOptions, DefaultsAreAnUnpacedWellBehavedModule) {
    const auto o = parseSimOptions({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->baud, 0);
    EXPECT_FALSE(o->noDownloadAnswer);
    EXPECT_FALSE(o->wrongAck);
    EXPECT_EQ(o->silentBeforePage, -1);
    EXPECT_EQ(o->vanishAtPage, -1);
    EXPECT_EQ(o->duplicateReadyPage, -1);
    EXPECT_EQ(o->dropByte, -1);
    EXPECT_EQ(o->stopReadingAfter, -1);
    EXPECT_EQ(o->vanishAfter, -1);
    EXPECT_FALSE(o->headless);
}

TEST(SimOptions, ReadsEveryOption) {
    // Values are given both ways, joined with "=" and as the next argument. The numbers differ
    // from one another, so a value stored in the wrong field is noticed.
    const auto o = parseSimOptions({"--baud",
                                    "19200",
                                    "--reply-latency=5",
                                    "--erase-time",
                                    "200",
                                    "--page-time",
                                    "30",
                                    "--download-timeout",
                                    "500",
                                    "--no-download-answer",
                                    "--wrong-ack",
                                    "0x4E",
                                    "--silent-before-page",
                                    "3",
                                    "--late-ready-page",
                                    "2",
                                    "--late-ready-ms",
                                    "900",
                                    "--vanish-at-page",
                                    "7",
                                    "--garbage",
                                    "4",
                                    "--duplicate-ready-page",
                                    "5",
                                    "--drop-byte",
                                    "117",
                                    "--stop-reading-after=539",
                                    "--vanish-after",
                                    "145",
                                    "--port",
                                    "/dev/pts/9",
                                    "--headless",
                                    "--screenshot",
                                    "s.png",
                                    "--log",
                                    "l.txt",
                                    "--line",
                                    "7E2",
                                    "--lenient-line",
                                    "--keep-rate"});
    ASSERT_TRUE(o);
    // 7E2 is read character by character: 7 data bits, even parity, two stop bits.
    EXPECT_EQ(o->line.dataBits, 7);
    EXPECT_EQ(o->line.parity, Parity::Even);
    EXPECT_EQ(o->line.stopBits, StopBits::Two);
    EXPECT_TRUE(o->lenientLine);
    EXPECT_TRUE(o->keepRate);
    EXPECT_EQ(o->baud, 19200);
    EXPECT_EQ(o->replyLatencyMs, 5);
    EXPECT_EQ(o->eraseTimeMs, 200);
    EXPECT_EQ(o->pageTimeMs, 30);
    EXPECT_EQ(o->downloadTimeoutMs, 500);
    EXPECT_TRUE(o->noDownloadAnswer);
    // Given as 0x4E on the line: this option reads hexadecimal, and the same value in decimal is
    // 78.
    EXPECT_EQ(o->wrongAck, 0x4E);
    EXPECT_EQ(o->silentBeforePage, 3);
    EXPECT_EQ(o->lateReadyPage, 2);
    EXPECT_EQ(o->lateReadyMs, 900);
    EXPECT_EQ(o->vanishAtPage, 7);
    EXPECT_EQ(o->garbageBytes, 4);
    EXPECT_EQ(o->duplicateReadyPage, 5);
    EXPECT_EQ(o->dropByte, 117);
    EXPECT_EQ(o->stopReadingAfter, 539);
    EXPECT_EQ(o->vanishAfter, 145);
    EXPECT_EQ(o->port, "/dev/pts/9");
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_EQ(o->logFile, "l.txt");
}

TEST(SimOptions, RefusesWhatItCannotUse) {
    // Some of these are numbers that parse but are not allowed. 75 would fit in a byte and is
    // still refused for --wrong-ack, while 256 is one more than a byte holds; --late-ready-page
    // refuses 1 but takes 2 in the test above. "1e3" fails because the whole text must be a plain
    // whole number.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},
        {"--baud"},
        {"--baud", "fast"},
        {"--baud", "-1"},
        {"--wrong-ack", "75"},
        {"--wrong-ack", "256"},
        {"--late-ready-page", "1"},
        {"--port"},
        {"--garbage", "1e3"},
        {"--vanish-after", "0"},
        {"--drop-byte", "-2"},
        {"--line", "8N3"},
        {"--line"},
        {"--lenient-line=1"},
    };
    for (const auto& args : bad) {
        std::string error;
        // A refusal must also say why: an empty error string would leave the user without a
        // reason.
        EXPECT_FALSE(parseSimOptions(args, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// The line as velno-sim reads it: "=" or apart, one dash or two, the last value counting, bytes
// that are not UTF-8 kept, and every refusal in its own words.
TEST(SimCommandLine, ReadsEveryFormAndNamesWhatItRefuses) {
    const auto o = parseSimOptions({"-baud", "9600", "--garbage=2", "--garbage", "3",
                                    "--screenshot", "shot\xFF.png", "--log=l\xFE.txt"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->baud, 9600);
    // --garbage is given twice, first 2 and then 3; the later value replaces the earlier one.
    EXPECT_EQ(o->garbageBytes, 3);
    EXPECT_EQ(o->screenshot, "shot\xFF.png");
    EXPECT_EQ(o->logFile, "l\xFE.txt");

    // The line takes no bare arguments, so "extra" is named as an unknown option, and so is
    // --headless once "--" has ended the options. A missing value gets the same message as an
    // unreadable one: "--baud" alone and "--baud x" both report the range.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--baud"}, "--baud needs a whole number 0..4000000"},
        {{"--headless", "--log"}, "--log needs a path"},
        {{"--frob=1"}, "unknown option --frob=1"},
        {{"-x"}, "unknown option -x"},
        {{"extra"}, "unknown option extra"},
        {{"--", "--headless"}, "unknown option --headless"},
        {{"--headless=1"}, "--headless takes no value"},
        // The first bad value is told.
        {{"--baud", "x", "--garbage", "y"}, "--baud needs a whole number 0..4000000"},
        {{"--garbage", "y", "--baud", "x"}, "--garbage needs a whole number 0..4096"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseSimOptions(c.args, &error)) << c.args[0];
        // The whole message is compared. The last two cases hold the same two mistakes in opposite
        // order, so the one reported must follow the order on the line and not a fixed order of
        // checks.
        EXPECT_EQ(error, c.error) << c.args[0];
    }
}

} // namespace
} // namespace velno::sim
