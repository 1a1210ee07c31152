#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velno {

enum class Parity { None, Even, Odd, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

// The four comma-separated fields of a line-settings text such as "19200,N,8,1".
struct LineSettings {
    int baud = 19200;
    Parity parity = Parity::None;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;

    bool operator==(const LineSettings&) const = default;
};

// The rates a line can be set to, in bits per second.
inline constexpr int kLowestBaud = 50;
inline constexpr int kHighestBaud = 4000000;

// nullopt for anything that is not four valid fields (blanks around a field are allowed,
// the parity letter in either case).
std::optional<LineSettings> parseLineSettings(std::string_view text);

// Back to the four-field text, e.g. "115200,N,8,1".
std::string formatLineSettings(const LineSettings& settings);

// Bits on the line per byte: start bit, data bits, parity bit, stop bits (1.5 counts as 2).
int bitsPerByte(const LineSettings& settings);

// How long `bytes` take on the line, rounded up to whole nanoseconds. A line known only by its
// rate is LineSettings{.baud = rate}: 8 data bits, no parity, one stop bit, 10 bits a byte.
std::chrono::nanoseconds lineTime(std::uint64_t bytes, const LineSettings& settings);

// Bytes the line carries in a second.
double bytesPerSecond(const LineSettings& settings);

} // namespace velno
