#include "demos/demo_pacing.h"

#include <cstdint>

namespace velno {

std::chrono::microseconds pauseAfterCycle(std::size_t bytesInCycle, int baud) {
    const auto rate = static_cast<std::uint64_t>(baud > 0 ? baud : kSlowestBaud);
    const std::uint64_t bitMicros = std::uint64_t{bytesInCycle} * kBitsPerByte * 1'000'000;
    const auto lineMicros = static_cast<std::int64_t>((bitMicros + rate - 1) / rate);
    return std::chrono::microseconds{lineMicros} + kModuleWorkMargin;
}

} // namespace velno
