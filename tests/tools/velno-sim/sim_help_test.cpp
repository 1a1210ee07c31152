/*
 * Holds the simulator's help text, its list of option names and its parser against each other, so
 * that an option added to one of them and forgotten in another is noticed.
 */
#include "tools/velno-sim/sim_command_line.h"

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

TEST(SimOptions, HelpListsEveryOption) {
    const std::string help = simHelpText();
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
        EXPECT_NE(help.find(name), std::string::npos) << name;
    }
}

// Every option the help and the completion name is one the parser takes, and the other way
// round: a value-taking option refused without its value, a switch taken alone.
TEST(SimOptions, EveryDeclaredOptionIsReadAndNoOtherIs) {
    const std::string help = simHelpText();
    for (const std::string& name : simOptionNames()) {
        SCOPED_TRACE(name);
        // The trailing space makes the match end where the name ends: a longer option that merely
        // begins with the same letters does not count as the entry for this one.
        EXPECT_NE(help.find(name + " "), std::string::npos);
        std::string error;
        const auto alone = parseSimOptions({name}, &error);
        // Tried without a value, a switch parses, while an option that needs a value is refused
        // with a message that names it. Either outcome shows that the parser knows the name.
        EXPECT_TRUE(alone || error.find(name) != std::string::npos) << error;
        // Needed beside the check above, because the refusal of an unknown option also contains
        // its name and would pass there.
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(parseSimOptions({"--bogus"}, &error));
    EXPECT_EQ(error, "unknown option --bogus");
}

} // namespace
} // namespace velno::sim
