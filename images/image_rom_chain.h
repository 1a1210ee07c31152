#pragma once

#include "protocol/translatable_text.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velno {

// One image record found by walking an image ROM file.
struct RomRecord {
    int number = 0;           // the number "BMP Print" uses, from 0
    std::uint32_t offset = 0; // where the record starts
    std::uint16_t width = 0;  // Width as stored
    std::int16_t height = 0;  // Height as stored; negative for top-down rows
    std::uint32_t pixelOffset = 0;
    std::uint32_t pixelLength = 0; // bytes up to the next record
};

struct RomChain {
    std::vector<RomRecord> records; // the records up to the end marker or the break
    std::string error;              // why the chain is broken; empty for a sound file
    bool ok() const { return error.empty(); }
};

// Follows the records of an image ROM file from byte 0: each record's NextWordOffset must
// point past its own 8-byte header and not beyond the file, and the chain must end with the
// end marker FF FF FF FF as the file's last four bytes.
RomChain readRomChain(std::span<const std::uint8_t> rom);

// A file refused for its broken chain: {path} and {why} (RomChain::error).
inline constexpr const char* kNotAnImageRom =
    QT_TRANSLATE_NOOP("Files", "{path}: not an image ROM file: {why}");

// A record's picture as one-bit rows, top row first, each (width + 7) / 8 bytes, the leftmost
// pixel in the most significant bit. The record stores its rows padded to four bytes, bottom-up
// for a positive height. When its pixels end before the last stored row, the rows they hold are
// given: a bottom-up picture loses its top rows, as the module leaves them out.
struct RecordRows {
    std::size_t rowBytes = 0;                        // (width + 7) / 8
    std::size_t stride = 0;                          // bytes a stored row takes
    std::size_t height = 0;                          // rows the height declares
    std::vector<std::span<const std::uint8_t>> rows; // fewer than `height` when pixels end early
    bool complete() const { return rows.size() == height; }
};

RecordRows recordRows(std::span<const std::uint8_t> pixels, std::uint16_t width,
                      std::int16_t height);

} // namespace velno
