/*
 * Checks the simulator's help text against a hand-kept list of option names, so a newly added
 * option is covered only once its name is added to the list.
 */
#include "sim/sim_options.h"

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

TEST(SimOptions, HelpListsEveryOption) {
    const std::string help = SimOptions::helpText();
    for (const char* name : {"--port",
                             "--headless",
                             "--screenshot",
                             "--log",
                             "--baud",
                             "--reply-latency",
                             "--erase-time",
                             "--page-time",
                             "--download-timeout",
                             "--no-download-answer",
                             "--wrong-ack",
                             "--silent-before-page",
                             "--late-ready-page",
                             "--late-ready-ms",
                             "--vanish-at-page",
                             "--garbage",
                             "--duplicate-ready-page",
                             "--drop-byte",
                             "--stop-reading-after",
                             "--vanish-after"}) {
        // This is a plain substring search, so a longer option starting with the same text would
        // also satisfy it. A miss does not stop the loop, and the streamed name tells which option
        // is absent.
        EXPECT_NE(help.find(name), std::string::npos) << name;
    }
}

} // namespace
} // namespace velno::sim
