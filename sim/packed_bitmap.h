#pragma once

#include "sim/mono_layer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velno::sim {

// A one-bit picture as stored in a BMP pixel array: rows of (width + 31) / 32 * 4 bytes, the
// most significant bit of a byte the leftmost pixel, rows bottom-up unless told otherwise.
// `dark[v]` says whether a bit of value v shows as a set pixel.
struct PackedBitmap {
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    bool dark[2] = {true, false};
    std::span<const std::uint8_t> pixels;

    int stride() const { return (width + 31) / 32 * 4; }
};

// Reads a whole BMP file (direct print); its headers are read by images/bmp_headers. Only
// uncompressed one-bit pictures are drawn; the colour table decides which bit value is dark (an
// entry darker than mid-grey), and without a readable table a 0 bit is dark. A negative height
// means rows top-down. On refusal `why` says what was wrong.
std::optional<PackedBitmap> parseBmpFile(std::span<const std::uint8_t> file, std::string* why);

// Puts the picture's top left corner at (x, y): set and clear pixels both replace what was on
// the layer. Rows the pixel data does not hold in full are left out; all is clipped.
void drawPackedBitmap(MonoLayer& layer, int x, int y, const PackedBitmap& bitmap);

} // namespace velno::sim
