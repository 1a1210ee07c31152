// The download's figures beside its bar: percent, the rate once measured and the time left.
#include "images/download_pace.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using namespace std::chrono_literals;

TEST(DownloadPace, NeitherRateNorTimeLeftUntilPagesHaveGoneForASecond) {
    DownloadPace pace(116);
    const auto t0 = DownloadPace::Clock::time_point{} + 100s;
    pace.update(0, t0);
    EXPECT_EQ(pace.percent(), 0);
    EXPECT_FALSE(pace.bytesPerSecond());
    pace.update(1, t0 + 5s); // after the erase: one sample measures nothing
    EXPECT_FALSE(pace.bytesPerSecond());
    EXPECT_FALSE(pace.left());
    // A line that does not pace its bytes: forty pages in 5 ms are no measure of the rate.
    pace.update(40, t0 + 5s + 5ms);
    EXPECT_FALSE(pace.bytesPerSecond());
    EXPECT_FALSE(pace.left());
    pace.update(41, t0 + 5s + 999ms);
    EXPECT_FALSE(pace.bytesPerSecond());
    EXPECT_EQ(pace.percent(), 35);
}

TEST(DownloadPace, TheRateIsMeasuredFromTheFirstPageOnAndGivesTheTimeLeft) {
    DownloadPace pace(10);
    const auto t0 = DownloadPace::Clock::time_point{} + 100s;
    pace.update(2, t0);
    pace.update(4, t0 + 1s); // two pages of 261 bytes a second
    ASSERT_TRUE(pace.bytesPerSecond());
    EXPECT_DOUBLE_EQ(*pace.bytesPerSecond(), 522.0);
    EXPECT_EQ(pace.percent(), 40);
    // Six pages to go at two a second.
    ASSERT_TRUE(pace.left());
    EXPECT_DOUBLE_EQ(pace.left()->count(), 3.0);
    pace.update(10, t0 + 4s);
    EXPECT_EQ(pace.percent(), 100);
    ASSERT_TRUE(pace.left());
    EXPECT_DOUBLE_EQ(pace.left()->count(), 0.0);
}

TEST(DownloadPace, NoPagesIsNoPercent) {
    DownloadPace pace(0);
    pace.update(0, DownloadPace::Clock::now());
    EXPECT_EQ(pace.percent(), 0);
}

} // namespace
} // namespace velno
