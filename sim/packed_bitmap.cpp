#include "sim/packed_bitmap.h"

#include <algorithm>

namespace velno::sim {

namespace {

std::uint32_t u32(std::span<const std::uint8_t> b, size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(std::span<const std::uint8_t> b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool darkEntry(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    return 299 * red + 587 * green + 114 * blue < 128 * 1000;
}

// Pictures wider or taller than this are refused; the screen is far smaller.
constexpr std::int64_t kMaxSide = 65535;

} // namespace

std::optional<PackedBitmap> parseBmpFile(std::span<const std::uint8_t> file, std::string* why) {
    auto refuse = [why](const char* reason) -> std::optional<PackedBitmap> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (file.size() < 26 || file[0] != 'B' || file[1] != 'M')
        return refuse("not a BMP file");
    const std::uint32_t pixelOffset = u32(file, 10);
    const std::uint32_t headerSize = u32(file, 14);
    PackedBitmap bmp;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitCount = 0;
    std::uint32_t compression = 0;
    size_t paletteEntry = 4;
    if (headerSize == 12) { // the old OS/2 header: 16-bit sizes, 3-byte colour entries
        width = u16(file, 18);
        height = static_cast<std::int16_t>(u16(file, 20));
        bitCount = file.size() >= 26 ? u16(file, 24) : 0;
        paletteEntry = 3;
    } else if (headerSize >= 40 && file.size() >= 54) {
        width = static_cast<std::int32_t>(u32(file, 18));
        height = static_cast<std::int32_t>(u32(file, 22));
        bitCount = u16(file, 28);
        compression = u32(file, 30);
    } else {
        return refuse("unknown BMP header");
    }
    if (bitCount != 1)
        return refuse("not a one-bit BMP");
    if (compression != 0)
        return refuse("compressed BMP");
    if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide)
        return refuse("BMP size out of range");
    bmp.width = static_cast<int>(width);
    bmp.bottomUp = height > 0;
    bmp.height = static_cast<int>(height > 0 ? height : -height);
    const size_t palette = 14 + static_cast<size_t>(headerSize);
    if (palette + 2 * paletteEntry <= file.size() && palette + 2 * paletteEntry <= pixelOffset) {
        for (int i = 0; i < 2; ++i) {
            const size_t at = palette + static_cast<size_t>(i) * paletteEntry;
            bmp.dark[i] = darkEntry(file[at], file[at + 1], file[at + 2]);
        }
    }
    if (pixelOffset > file.size())
        return refuse("pixel offset beyond the file");
    bmp.pixels = file.subspan(pixelOffset);
    return bmp;
}

void drawPackedBitmap(MonoLayer& layer, int x, int y, const PackedBitmap& bitmap) {
    const size_t stride = static_cast<size_t>(bitmap.stride());
    const size_t rowBytes = static_cast<size_t>((bitmap.width + 7) / 8);
    const int rowFirst = std::max(0, -y);
    const int rowLast = std::min(bitmap.height, MonoLayer::kHeight - y) - 1;
    const int colFirst = std::max(0, -x);
    const int colLast = std::min(bitmap.width, MonoLayer::kWidth - x) - 1;
    for (int r = rowFirst; r <= rowLast; ++r) {
        const size_t source = static_cast<size_t>(bitmap.bottomUp ? bitmap.height - 1 - r : r);
        const size_t at = source * stride;
        if (at + rowBytes > bitmap.pixels.size())
            continue;
        const std::uint8_t* row = bitmap.pixels.data() + at;
        for (int c = colFirst; c <= colLast; ++c) {
            const int bit = (row[c >> 3] >> (7 - (c & 7))) & 1;
            layer.set(x + c, y + r, bitmap.dark[bit]);
        }
    }
}

} // namespace velno::sim
