/*
 * Picks header fields out of a BMP held in memory and tells from them whether colour 0 of a
 * one-bit picture is light. Each reader compares the span's length with what it needs before
 * indexing, and no state is kept between calls. bmpWhiteIsZero() rests on readBmpTwoColours(),
 * which needs both the pixel offset from the file header and the table position from the picture
 * header.
 */
#include "images/bmp_headers.h"

#include "protocol/bytes.h"

namespace velno {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;

} // namespace

std::optional<BmpFileHeader> readBmpFileHeader(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeaderBytes || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    return BmpFileHeader{readLe32(&file[2]), readLe32(&file[10])};
}

std::optional<BmpInfoFields> readBmpInfoFields(std::span<const std::uint8_t> file) {
    if (file.size() < 26)
        return std::nullopt;
    BmpInfoFields fields{readLe32(&file[18]), readLe32(&file[22]), std::nullopt};
    if (file.size() >= 30)
        fields.bitCount = static_cast<int>(readLe16(&file[28]));
    return fields;
}

std::optional<BmpPictureHeader> readBmpPictureHeader(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeaderBytes + 4)
        return std::nullopt;
    BmpPictureHeader h;
    h.headerSize = readLe32(&file[14]);
    h.paletteAt = kFileHeaderBytes + static_cast<std::size_t>(h.headerSize);
    if (h.headerSize == kCoreHeaderBytes && file.size() >= kFileHeaderBytes + kCoreHeaderBytes) {
        h.width = readLe16(&file[18]);
        h.height = static_cast<std::int16_t>(readLe16(&file[20]));
        h.bitCount = static_cast<int>(readLe16(&file[24]));
        h.paletteEntry = 3;
        return h;
    }
    if (h.headerSize >= kInfoHeaderBytes && file.size() >= kFileHeaderBytes + kInfoHeaderBytes) {
        // Signed 32-bit first, then widened: 0xFFFFFF10 becomes -240, a top-down picture, where
        // widening the unsigned value would give 4294967056.
        h.width = static_cast<std::int32_t>(readLe32(&file[18]));
        h.height = static_cast<std::int32_t>(readLe32(&file[22]));
        h.bitCount = static_cast<int>(readLe16(&file[28]));
        h.compression = readLe32(&file[30]);
        return h;
    }
    return std::nullopt;
}

std::optional<std::array<bool, 2>> readBmpTwoColours(std::span<const std::uint8_t> file) {
    const auto fileHeader = readBmpFileHeader(file);
    const auto picture = readBmpPictureHeader(file);
    if (!fileHeader || !picture)
        return std::nullopt;
    const std::size_t entry = picture->paletteEntry;
    const std::size_t end = picture->paletteAt + 2 * entry;
    // With a 40-byte header the two entries end at 54 + 2 * 4 = 62, so a pixel offset below 62
    // leaves no room for them.
    if (end > file.size() || end > fileHeader->pixelOffset)
        return std::nullopt;
    std::array<bool, 2> dark{};
    for (std::size_t i = 0; i < 2; ++i) {
        // Blue, green, red; weighed as the eye sees brightness.
        const std::size_t at = picture->paletteAt + i * entry;
        // The weights add up to 1000: grey 127 gives 127000 and is dark, grey 128 gives 128000 and
        // is light. The fourth byte of a 4-byte entry is not read.
        dark[i] = 114 * file[at] + 587 * file[at + 1] + 299 * file[at + 2] < 128 * 1000;
    }
    return dark;
}

bool bmpWhiteIsZero(std::span<const std::uint8_t> file) {
    const auto picture = readBmpPictureHeader(file);
    if (!picture || picture->bitCount != 1)
        return false;
    const auto dark = readBmpTwoColours(file);
    // Entry 1 has no say here, and a table that cannot be read gives false.
    return dark && !(*dark)[0];
}

} // namespace velno
