#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velno {

// Bytes as they travel on the serial line.
using Bytes = std::vector<std::uint8_t>;

// Little-endian numbers as the module and its files store them.
inline unsigned readLe16(const std::uint8_t* at) {
    return static_cast<unsigned>(at[0]) | static_cast<unsigned>(at[1]) << 8;
}
inline std::uint32_t readLe32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The value of one hex digit, either case; -1 for any other character.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "1B 43 4C 00": upper-case hex, one blank between bytes. For logs, messages and test output.
std::string toHex(const Bytes& bytes);

// "\x1B": one byte as scripts, messages and the monitor escape it, upper-case digits.
std::string hexEscape(std::uint8_t byte);

} // namespace velno
