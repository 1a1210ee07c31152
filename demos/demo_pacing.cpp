/*
 * Turns a cycle's byte count into its pause: 11 bytes at rate 0 are timed at 2400, 45834 + 20000
 * µs.
 */
#include "demos/demo_pacing.h"

#include "protocol/line_settings.h"

#include <cstdint>

namespace velno {

std::chrono::microseconds pauseAfterCycle(std::size_t bytesInCycle, int baud) {
    const auto line = lineTime(bytesInCycle, LineSettings{.baud = baud > 0 ? baud : kSlowestBaud});
    return std::chrono::ceil<std::chrono::microseconds>(line) + kModuleWorkMargin;
}

} // namespace velno
