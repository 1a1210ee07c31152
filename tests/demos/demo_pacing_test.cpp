#include "demos/demo_pacing.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

struct PauseCase {
    std::size_t bytes;
    int baud;
    long long micros; // line time rounded up, plus 20 ms for the module
};

TEST(PauseAfterCycle, LineTimeOfTheCyclePlusTheModulesMargin) {
    const PauseCase cases[] = {
        {11, 19200, 25730},  // a line, box or ellipse: 5729.17 µs on the line
        {9, 19200, 24688},   // a circle: 4687.5 µs
        {38, 19200, 39792},  // a Text Demo 1 cycle
        {11, 2400, 65834},   // the slowest rate
        {11, 115200, 20955}, // the fastest rate
        {0, 19200, 20000},   // nothing sent: the margin alone
        {11, 0, 65834},      // an unknown rate is paced like the slowest
        {11, -9600, 65834},
    };
    for (const PauseCase& c : cases)
        EXPECT_EQ(pauseAfterCycle(c.bytes, c.baud).count(), c.micros)
            << c.bytes << " bytes at " << c.baud;
}

} // namespace
} // namespace velno
