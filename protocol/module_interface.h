#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the panel relies on the VELNO module to be and to answer. Nothing here is tested against
// the operator's fields: the hints show these values, the panel forwards what is typed.
namespace velno::module {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;
inline constexpr int kByteColumns = 40; // high-speed region commands address X in bytes
inline constexpr int kLayerCount = 3;
inline constexpr int kDefaultGraphicLayer = 2;
inline constexpr int kClearAllPages = 0;
inline constexpr int kContrastMin = 200;
inline constexpr int kContrastMax = 500;
inline constexpr int kContrastStart = 300;

// Identification: ESC "ID" is answered by at least this many bytes; byte 1 is a character.
inline constexpr int kIdReplyLength = 3;
inline constexpr int kIdCharacterIndex = 1;
// Free buffer: ESC "RF" is answered by the free space, low byte first.
inline constexpr int kFreeBufferReplyLength = 2;
// Download request: the first reply byte is 'K' on modules that take image downloads.
inline constexpr std::uint8_t kDownloadAcknowledge = 75;
// Page ready: one byte of any value after "ErasE" and after each page with its "WritE".
inline constexpr int kPageReadyLength = 1;
inline constexpr int kFlashPageSize = 256;
inline constexpr int kMaxRomSize = 102400;
// The pages a download of `romTotalSize` bytes sends: one more than the whole pages they fill.
constexpr int flashPageCount(int romTotalSize) {
    return romTotalSize / kFlashPageSize + 1;
}

// The rates of ESC "RS" n, options 0 to 9.
inline constexpr std::array<int, 10> kBaudRates = {2400,  4800,  9600,  19200,  28800,
                                                   38400, 57600, 76800, 115200, 230400};

// Options 7 (76800) and 9 (230400) are shown but cannot be chosen: the PC side is never
// switched to them.
constexpr bool baudOptionSelectable(int option) {
    return option >= 0 && option < static_cast<int>(kBaudRates.size()) && option != 7 &&
           option != 9;
}

// The option of a rate that can be chosen, or nothing.
constexpr std::optional<int> baudOptionOf(int rate) {
    for (int i = 0; i < static_cast<int>(kBaudRates.size()); ++i)
        if (baudOptionSelectable(i) && kBaudRates[static_cast<std::size_t>(i)] == rate)
            return i;
    return std::nullopt;
}

// The fastest rate that can be chosen (115200): the one a fast download runs at.
constexpr int fastestSelectableRate() {
    int fastest = 0;
    for (int i = 0; i < static_cast<int>(kBaudRates.size()); ++i)
        if (baudOptionSelectable(i))
            fastest = std::max(fastest, kBaudRates[static_cast<std::size_t>(i)]);
    return fastest;
}

// The rates that can be chosen as messages and help name them: "2400, 4800, ... 57600 or
// 115200".
// `lastSeparator` joins the last two, " or " in English.
inline std::string selectableBaudRatesText(std::string_view lastSeparator = " or ") {
    std::string last;
    std::string out;
    for (int i = 0; i < static_cast<int>(kBaudRates.size()); ++i) {
        if (!baudOptionSelectable(i))
            continue;
        if (!last.empty())
            out += out.empty() ? last : ", " + last;
        last = std::to_string(kBaudRates[static_cast<std::size_t>(i)]);
    }
    return out.empty() ? last : out + std::string(lastSeparator) + last;
}

// After ESC "RS" n has left the PC's port, the PC side waits the packet's line time and then
// this long before it switches: the module has taken the packet at the old rate and switched.
inline constexpr std::chrono::milliseconds kBaudChangePause{30};

// How long the module may take to answer or to ask for the next page, and to ask for the first
// page after "ErasE" while it erases its flash: five times as long.
inline constexpr std::chrono::milliseconds kReplyBound{2000};
inline constexpr int kEraseFactor = 5;
inline constexpr std::chrono::milliseconds kEraseBound = kReplyBound * kEraseFactor;
// Before the download request the input is dropped until the line has been quiet this long (a
// late answer to an earlier query must not be taken for the acknowledgement); after an answer
// other than 'K' the rest of it is awaited as long, to tell a single byte from a longer answer.
inline constexpr std::chrono::milliseconds kQuietInterval{50};

// The line at start-up.
inline constexpr const char* kStartupLineSettings = "19200,N,8,1";

} // namespace velno::module
