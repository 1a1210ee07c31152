#pragma once

#include "protocol/bytes.h"

#include <cstdint>
#include <span>

namespace velno {

// A 1-bit greyscale PNG (bit 1 white, bit 0 black). `rows` holds `height` rows of
// (width + 7) / 8 bytes each, top row first, the leftmost pixel in the most significant bit.
// The image data is stored uncompressed, which every PNG reader accepts.
Bytes encodePngGray1(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rows);

} // namespace velno
