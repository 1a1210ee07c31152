#pragma once

#include "designer/screen_file.h"

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace velno::designer {

// What a screen costs on the line.
struct ScreenCost {
    std::uint64_t bytes = 0;            // every byte its steps send, direct-printed files included
    int downloads = 0;                  // flash downloads, an exchange whose bytes are not counted
    std::chrono::milliseconds waits{0}; // the pauses it asks for
};

// Direct-printed files are measured on disk, relative ones from `folder`; a file that cannot
// be measured counts its header alone.
ScreenCost screenCost(const Screen& screen, const std::filesystem::path& folder);

// How long the bytes take on a line of `rate` baud, 8 data bits, no parity, one stop bit.
std::chrono::nanoseconds lineTimeAt(const ScreenCost& cost, int rate);

} // namespace velno::designer
