#pragma once

#include "protocol/bytes.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velno {

// What the last download put into a module's flash, as far as the sender knows: the image ROM's
// size and hash, and each image's file and picture, or where the download stopped. A module the
// sender has not downloaded to since it started has no record: its flash is unknown.
struct KnownFlash {
    std::int32_t romSize = 0;          // RomTotalSize of the download
    std::uint64_t romHash = 0;         // of the whole image ROM file
    std::vector<std::string> names;    // image i came from names[i]
    std::vector<std::uint64_t> images; // imageHash() of image i
    std::string folder;                // where the files came from
    std::chrono::system_clock::time_point when;
    // A download that stopped after the erase leaves the flash incomplete: pagesSent of
    // pageCount pages reached the module.
    bool complete = false;
    int pagesSent = 0;
    int pageCount = 0;

    int imageCount() const { return int(images.size()); }
};

// What the flash holds under one "BMP Print" number, next to the picture shown for it.
enum class FlashHolds {
    ThisImage, // the same picture under the same number
    Other,     // a different picture, or none: the folder changed since the download
    Unknown,   // no download known, or one that stopped part way
};

// A picture's record as the module stores it, apart from the link to the next record (which
// counts where it stands, not what it shows): its size and its pixels. Stable across builds of
// the same file wherever it lands in the ROM.
std::uint64_t imageHash(std::span<const std::uint8_t> record);
// The FNV-1a hash of bytes.
std::uint64_t bytesHash(std::span<const std::uint8_t> bytes);

// The record of a download of `rom` (whose image i came from names[i]) from `folder`.
KnownFlash knownFlashOf(const Bytes& rom, std::int32_t romSize, std::vector<std::string> names,
                        std::string folder, std::chrono::system_clock::time_point when);

// What `flash` holds under `number`, beside the picture of hash `shown` (none: no picture of that
// number is shown).
FlashHolds flashHolds(const std::optional<KnownFlash>& flash, int number,
                      std::optional<std::uint64_t> shown);

} // namespace velno
