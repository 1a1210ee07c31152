/*
 * Turns elapsed time into whole bytes that may pass, and carries the unused fraction over to the
 * next call.
 */
#include "sim/line_pacer.h"

#include "protocol/line_settings.h"

#include <algorithm>
#include <cmath>

namespace velno::sim {

void LinePacer::start(std::int64_t nowNs) {
    lastNs_ = nowNs;
    credit_ = 0;
}

std::size_t LinePacer::release(std::size_t queued, std::int64_t nowNs) {
    credit_ += static_cast<double>(nowNs - lastNs_) * bytesPerSecond({.baud = baud_}) / 1e9;
    lastNs_ = nowNs;
    const std::size_t n = std::min(queued, static_cast<std::size_t>(credit_));
    // With 2.7 bytes of credit and 5 queued, 2 go out and 0.7 stays.
    credit_ -= static_cast<double>(n);
    return n;
}

int LinePacer::wakeMs(std::size_t queued) const {
    const double needMs =
        (static_cast<double>(queued) - credit_) * 1000.0 / bytesPerSecond({.baud = baud_});
    // At 9600 baud one byte takes 1.04 ms, rounded up to 2.
    return std::clamp(static_cast<int>(std::ceil(needMs)), 1, 2);
}

} // namespace velno::sim
