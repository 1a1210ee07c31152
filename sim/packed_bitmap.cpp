/*
 * Turns a one-bit BMP file into a description of its pixels and draws that onto a layer.
 * parseBmpFile() copies no pixels: the result points into the caller's bytes, which must stay
 * alive until drawPackedBitmap() has finished. Parsing does not check that all rows are present;
 * drawing tests each row.
 */
#include "sim/packed_bitmap.h"

#include "images/bmp_headers.h"

#include <algorithm>

namespace velno::sim {

namespace {

// Pictures wider or taller than this are refused; the screen is far smaller.
constexpr std::int64_t kMaxSide = 65535;

} // namespace

std::optional<PackedBitmap> parseBmpFile(std::span<const std::uint8_t> file, std::string* why) {
    auto refuse = [why](const char* reason) -> std::optional<PackedBitmap> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const auto fileHeader = readBmpFileHeader(file);
    if (file.size() < 26 || !fileHeader)
        return refuse("not a BMP file");
    const auto header = readBmpPictureHeader(file);
    if (!header)
        return refuse("unknown BMP header");
    if (header->bitCount != 1)
        return refuse("not a one-bit BMP");
    if (header->compression != 0)
        return refuse("compressed BMP");
    // The range is checked, and a negative height turned round, in 64 bits before anything is
    // narrowed to int.
    const std::int64_t width = header->width;
    const std::int64_t height = header->height;
    if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide)
        return refuse("BMP size out of range");
    PackedBitmap bmp;
    bmp.width = static_cast<int>(width);
    bmp.bottomUp = height > 0;
    bmp.height = static_cast<int>(height > 0 ? height : -height);
    const std::uint32_t pixelOffset = fileHeader->pixelOffset;
    if (const auto dark = readBmpTwoColours(file)) {
        bmp.dark[0] = (*dark)[0];
        bmp.dark[1] = (*dark)[1];
    }
    // An offset equal to the file size passes and gives an empty view, from which no row is drawn.
    if (pixelOffset > file.size())
        return refuse("pixel offset beyond the file");
    bmp.pixels = file.subspan(pixelOffset);
    return bmp;
}

void drawPackedBitmap(MonoLayer& layer, int x, int y, const PackedBitmap& bitmap) {
    const size_t stride = static_cast<size_t>(bitmap.stride());
    // The bytes a row really uses, without padding: width 33 has a stride of 8 but needs 5, so a
    // last row lacking its padding is still drawn.
    const size_t rowBytes = static_cast<size_t>((bitmap.width + 7) / 8);
    const int rowFirst = std::max(0, -y);
    const int rowLast = std::min(bitmap.height, MonoLayer::kHeight - y) - 1;
    const int colFirst = std::max(0, -x);
    const int colLast = std::min(bitmap.width, MonoLayer::kWidth - x) - 1;
    for (int r = rowFirst; r <= rowLast; ++r) {
        // In a bottom-up picture 10 high, screen row 0 comes from stored row 9.
        const size_t source = static_cast<size_t>(bitmap.bottomUp ? bitmap.height - 1 - r : r);
        const size_t at = source * stride;
        // Skips on instead of stopping: in a bottom-up picture cut short, the missing rows are the
        // top ones, and those come first here.
        if (at + rowBytes > bitmap.pixels.size())
            continue;
        const std::uint8_t* row = bitmap.pixels.data() + at;
        for (int c = colFirst; c <= colLast; ++c) {
            // Column 10 is in byte 1, shifted right by 5, as the leftmost pixel is the highest
            // bit.
            const int bit = (row[c >> 3] >> (7 - (c & 7))) & 1;
            layer.set(x + c, y + r, bitmap.dark[bit]);
        }
    }
}

} // namespace velno::sim
