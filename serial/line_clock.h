#pragma once

#include "protocol/module_interface.h"

#include <QObject>

#include <algorithm>
#include <chrono>

namespace velno {

// How long the line owner's jobs wait for the module. The defaults are the module's own: two
// seconds for an answer or a ready byte, ten after "ErasE" while the flash is erased. Tests and
// tools may give shorter ones.
struct LineBounds {
    std::chrono::milliseconds reply = module::kReplyBound;
    std::chrono::milliseconds erase = module::kEraseBound;
    // How long the line must stay quiet before the download request; 0 asks at once.
    std::chrono::milliseconds quiet = module::kQuietInterval;

    // The longest reply bound a caller may choose (velno --timeout): an hour.
    static constexpr std::chrono::milliseconds kLongestReply{std::chrono::hours(1)};
    // The bounds for a chosen reply bound, `reply` clamped to 1 ms .. kLongestReply.
    static constexpr LineBounds forReply(std::chrono::milliseconds reply) {
        const auto r = std::clamp(reply, std::chrono::milliseconds(1), kLongestReply);
        return LineBounds{r, r * module::kEraseFactor};
    }

    bool operator==(const LineBounds&) const = default;
};

// The time the line owner's deadlines are measured on. The plain clock is the steady clock; a
// test moves a fake one (testing/fake_line_clock.h) by hand, and every deadline that the move
// reaches is met at once. A deadline further away than this is set this far: beyond any bound, and
// far from the end of the clock's range, so that "now plus a bound" never overflows.
inline constexpr std::chrono::hours kFarthestDeadline{24 * 365 * 10};

class LineClock : public QObject {
    Q_OBJECT

public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit LineClock(QObject* parent = nullptr) : QObject(parent) {}

    virtual TimePoint now() const { return std::chrono::steady_clock::now(); }

signals:
    // The clock jumped forward (a fake clock only); deadlines are looked at again.
    void advanced();
};

} // namespace velno
