// The download's figures beside its bar: percent, the rate once measured and the time left.
#include "images/download_pace.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using namespace std::chrono_literals;

TEST(DownloadPace, TheLineRateGivesTheTimeLeftAndOneSampleNoRate) {
    DownloadPace pace(11);
    const auto t0 = DownloadPace::Clock::time_point{} + 100s;
    pace.update(0, t0);
    EXPECT_EQ(pace.percent(), 0);
    EXPECT_FALSE(pace.bytesPerSecond());
    pace.update(1, t0 + 5s); // after the erase: one sample measures nothing
    EXPECT_FALSE(pace.bytesPerSecond());
    // Ten pages of 256 bytes and "WritE" at 2400 baud, 10 bits a byte: 2610 bytes in 10.875 s.
    EXPECT_DOUBLE_EQ(pace.left(LineSettings{.baud = 2400}).count(), 10.875);
}

TEST(DownloadPace, TheRateIsMeasuredFromTheFirstPageOn) {
    DownloadPace pace(10);
    const auto t0 = DownloadPace::Clock::time_point{} + 100s;
    pace.update(2, t0);
    pace.update(4, t0 + 1s); // two pages of 261 bytes a second
    ASSERT_TRUE(pace.bytesPerSecond());
    EXPECT_DOUBLE_EQ(*pace.bytesPerSecond(), 522.0);
    EXPECT_EQ(pace.percent(), 40);
    // Six pages of 261 bytes at 2610 baud, 10 bits a byte: 6 s, whatever the rate measured.
    EXPECT_DOUBLE_EQ(pace.left(LineSettings{.baud = 2610}).count(), 6.0);
    pace.update(10, t0 + 4s);
    EXPECT_EQ(pace.percent(), 100);
    EXPECT_DOUBLE_EQ(pace.left(LineSettings{}).count(), 0.0);
}

TEST(DownloadPace, NoPagesIsNoPercent) {
    DownloadPace pace(0);
    pace.update(0, DownloadPace::Clock::now());
    EXPECT_EQ(pace.percent(), 0);
}

} // namespace
} // namespace velno
