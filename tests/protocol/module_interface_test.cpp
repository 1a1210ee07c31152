// The rates that can be chosen and the page count of a download, as every front end reads them.
#include "protocol/module_interface.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

TEST(ModuleInterface, OnlyTheSelectableRatesHaveAnOption) {
    struct Case {
        int rate;
        std::optional<int> option;
    };
    // Options do not simply number the selectable rates: 57600 is 6 but 115200 is 8, so a position
    // in the list of rates cannot stand in for the option.
    const Case cases[] = {
        {2400, 0},
        {19200, 3},
        {57600, 6},
        {115200, 8},
        {76800, std::nullopt}, // shown, never chosen
        {230400, std::nullopt},
        {0, std::nullopt},
        {-2400, std::nullopt},
        {9601, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(module::baudOptionOf(c.rate), c.option) << c.rate;
    // Numbers outside the options answer false, negative ones included.
    EXPECT_FALSE(module::baudOptionSelectable(-1));
    EXPECT_FALSE(module::baudOptionSelectable(10));
}

TEST(ModuleInterface, TheRatesAreNamedInOptionOrder) {
    EXPECT_EQ(module::selectableBaudRatesText(),
              "2400, 4800, 9600, 19200, 28800, 38400, 57600 or 115200");
}

TEST(ModuleInterface, APageCountIsOneMoreThanTheWholePages) {
    EXPECT_EQ(module::flashPageCount(1), 1);
    EXPECT_EQ(module::flashPageCount(255), 1);
    // The count is size / 256 + 1, so an exact multiple gets one page more than its data fills:
    // 256 gives 2, and 102400 / 256 = 400 gives 401.
    EXPECT_EQ(module::flashPageCount(256), 2);
    EXPECT_EQ(module::flashPageCount(102400), 401);
}

TEST(ModuleInterface, ErasingMayTakeTenSeconds) {
    EXPECT_EQ(module::kReplyBound, std::chrono::seconds(2));
    EXPECT_EQ(module::kEraseBound, std::chrono::seconds(10));
}

} // namespace
} // namespace velno
