#pragma once

#include <QObject>

#include <chrono>

namespace velno {

// How long the line owner's jobs wait for the module. The defaults are the module's own: two
// seconds for an answer or a ready byte, ten after "ErasE" while the flash is erased. Tests and
// tools may give shorter ones.
struct LineBounds {
    std::chrono::milliseconds reply{2000};
    std::chrono::milliseconds erase{10000};

    bool operator==(const LineBounds&) const = default;
};

// The time the line owner's deadlines are measured on. The plain clock is the steady clock; a
// test moves a FakeLineClock by hand, and every deadline that the move reaches is met at once.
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

class FakeLineClock : public LineClock {
    Q_OBJECT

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
