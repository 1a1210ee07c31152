#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velno {

// Bytes as they travel on the serial line.
using Bytes = std::vector<std::uint8_t>;

// "1B 43 4C 00": upper-case hex, one blank between bytes. For logs, messages and test output.
std::string toHex(const Bytes& bytes);

} // namespace velno
