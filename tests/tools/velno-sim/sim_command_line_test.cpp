#include "tools/velno-sim/sim_command_line.h"

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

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
                                    "l.txt"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->baud, 19200);
    EXPECT_EQ(o->replyLatencyMs, 5);
    EXPECT_EQ(o->eraseTimeMs, 200);
    EXPECT_EQ(o->pageTimeMs, 30);
    EXPECT_EQ(o->downloadTimeoutMs, 500);
    EXPECT_TRUE(o->noDownloadAnswer);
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
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},           {"--baud"},
        {"--baud", "fast"},         {"--baud", "-1"},
        {"--wrong-ack", "75"},      {"--wrong-ack", "256"},
        {"--late-ready-page", "1"}, {"--port"},
        {"--garbage", "1e3"},       {"--vanish-after", "0"},
        {"--drop-byte", "-2"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseSimOptions(args, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

} // namespace
} // namespace velno::sim
