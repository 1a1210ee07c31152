/*
 * Turns a line-settings text into a LineSettings and back, and works out from one how long bytes
 * occupy the line. Parsing splits at the commas first, then checks the fields in order and gives
 * up at the first bad one, so a caller gets a complete setting or none. Both timing functions rest
 * on bitsPerByte, and nothing here keeps state between calls.
 */
#include "protocol/line_settings.h"

#include <charconv>
#include <vector>

namespace velno {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The number must fill the whole text: from_chars stops at the first character it cannot use, so
// "8x" fails the end check. A leading '+' or an empty text is refused too.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<LineSettings> parseLineSettings(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // At the last field comma is npos; the count is then huge and substr cuts it to the end of
        // the text.
        fields.push_back(trim(text.substr(start, comma - start)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // An empty field still counts, so "19200,N,8,1," has five fields and is refused.
    if (fields.size() != 4)
        return std::nullopt;

    LineSettings settings;
    const auto baud = wholeNumber(fields[0]);
    if (!baud || *baud < kLowestBaud || *baud > kHighestBaud)
        return std::nullopt;
    settings.baud = *baud;

    if (fields[1].size() != 1)
        return std::nullopt;
    switch (fields[1][0]) {
    case 'N':
    case 'n':
        settings.parity = Parity::None;
        break;
    case 'E':
    case 'e':
        settings.parity = Parity::Even;
        break;
    case 'O':
    case 'o':
        settings.parity = Parity::Odd;
        break;
    case 'M':
    case 'm':
        settings.parity = Parity::Mark;
        break;
    case 'S':
    case 's':
        settings.parity = Parity::Space;
        break;
    default:
        return std::nullopt;
    }

    const auto dataBits = wholeNumber(fields[2]);
    if (!dataBits || *dataBits < 5 || *dataBits > 8)
        return std::nullopt;
    settings.dataBits = *dataBits;

    if (fields[3] == "1")
        settings.stopBits = StopBits::One;
    else if (fields[3] == "1.5")
        settings.stopBits = StopBits::OneAndHalf;
    else if (fields[3] == "2")
        settings.stopBits = StopBits::Two;
    else
        return std::nullopt;
    return settings;
}

std::string formatLineSettings(const LineSettings& settings) {
    // Both tables are indexed by the enum values, so their order must follow the declarations of
    // Parity and StopBits.
    static constexpr char kParity[] = {'N', 'E', 'O', 'M', 'S'};
    static constexpr const char* kStop[] = {"1", "1.5", "2"};
    return std::to_string(settings.baud) + ',' + kParity[static_cast<int>(settings.parity)] + ',' +
           std::to_string(settings.dataBits) + ',' + kStop[static_cast<int>(settings.stopBits)];
}

int bitsPerByte(const LineSettings& settings) {
    const int parity = settings.parity == Parity::None ? 0 : 1;
    const int stop = settings.stopBits == StopBits::One ? 1 : 2;
    return 1 + settings.dataBits + parity + stop;
}

std::chrono::nanoseconds lineTime(std::uint64_t bytes, const LineSettings& settings) {
    // A rate of zero or below counts as 1, which keeps the divisions below from dividing by zero.
    const auto baud = static_cast<std::uint64_t>(settings.baud > 0 ? settings.baud : 1);
    const std::uint64_t bits = bytes * static_cast<std::uint64_t>(bitsPerByte(settings));
    // Whole seconds and the rest apart, so that no product overflows.
    const std::uint64_t seconds = bits / baud;
    const std::uint64_t rest = bits % baud;
    // The rest is below baud, so its product fits 64 bits; adding baud - 1 rounds up. One byte at
    // 19200,N,8,1 is 10 bits: 0 seconds, rest 10, giving 520834 ns.
    const std::uint64_t nanos = seconds * 1'000'000'000 + (rest * 1'000'000'000 + baud - 1) / baud;
    return std::chrono::nanoseconds{static_cast<std::int64_t>(nanos)};
}

double bytesPerSecond(const LineSettings& settings) {
    return static_cast<double>(settings.baud) / bitsPerByte(settings);
}

} // namespace velno
