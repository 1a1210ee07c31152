#pragma once

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

namespace velno {

// A QTimer counts whole milliseconds in an int: about 24.8 days at most. A computed wait goes
// to a timer only through these, never narrowed; a longer wait arms the timer for the longest
// it takes, and whoever it wakes looks at its own clock and arms it again.
inline constexpr std::chrono::milliseconds kLongestTimerArm{std::numeric_limits<int>::max()};

// `wait` in whole milliseconds, rounded up, within 0 .. kLongestTimerArm.
constexpr int timerMilliseconds(std::chrono::nanoseconds wait) {
    if (wait <= std::chrono::nanoseconds::zero())
        return 0;
    // Whole milliseconds first: rounding up the largest count cannot overflow then.
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(wait);
    const bool part = whole < wait;
    if (whole >= kLongestTimerArm)
        return std::numeric_limits<int>::max();
    return static_cast<int>(whole.count()) + (part ? 1 : 0);
}

// Starts `timer` for `wait` (see timerMilliseconds).
inline void armTimer(QTimer& timer, std::chrono::nanoseconds wait) {
    timer.start(timerMilliseconds(wait));
}

} // namespace velno
