#pragma once

#include "serial/line_clock.h"

#include <chrono>

namespace velno {

// A line clock that a test moves by hand: every deadline the move reaches is met at once.
class FakeLineClock : public LineClock {
public:
    explicit FakeLineClock(QObject* parent = nullptr) : LineClock(parent) {}

    TimePoint now() const override { return now_; }
    void advance(std::chrono::nanoseconds by) {
        now_ += std::chrono::duration_cast<TimePoint::duration>(by);
        emit advanced();
    }

private:
    // Far from zero, so that "now minus a bound" never comes before the epoch.
    TimePoint now_ = TimePoint{} + std::chrono::hours(1);
};

} // namespace velno
