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
        h.width = static_cast<std::int32_t>(readLe32(&file[18]));
        h.height = static_cast<std::int32_t>(readLe32(&file[22]));
        h.bitCount = static_cast<int>(readLe16(&file[28]));
        h.compression = readLe32(&file[30]);
        return h;
    }
    return std::nullopt;
}

} // namespace velno
