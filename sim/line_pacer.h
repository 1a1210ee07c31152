#pragma once

#include <cstddef>
#include <cstdint>

namespace velno::sim {

// Paces bytes that reached a pseudo-terminal at once as a serial line would deliver them: one
// byte time after another at the line's rate (10 bits a byte). Arithmetic only; the caller
// passes the time in nanoseconds of a steady clock.
class LinePacer {
public:
    explicit LinePacer(int baud = 0) : baud_(baud) {}

    void setBaud(int baud) { baud_ = baud; }
    int baud() const { return baud_; }
    bool paced() const { return baud_ > 0; }

    // Bytes start to queue on an empty line at `nowNs`.
    void start(std::int64_t nowNs);
    // How many of `queued` bytes the line has carried since the last call.
    std::size_t release(std::size_t queued, std::int64_t nowNs);
    // When to look again for `queued` bytes: once they have all crossed, but at least every
    // 2 ms so that a long burst arrives in steps; in whole milliseconds, 1 or 2.
    int wakeMs(std::size_t queued) const;

private:
    int baud_;
    double credit_ = 0; // bytes the line has carried and not yet released
    std::int64_t lastNs_ = 0;
};

} // namespace velno::sim
