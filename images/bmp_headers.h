#pragma once

#include "protocol/translatable_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace velno {

// The file header at the front of every BMP file: "BM", the declared file size and where the
// pixel array starts. Needs the first 14 bytes.
struct BmpFileHeader {
    std::uint32_t fileSize = 0;    // bytes 2..5, as the file declares it
    std::uint32_t pixelOffset = 0; // bytes 10..13
};

std::optional<BmpFileHeader> readBmpFileHeader(std::span<const std::uint8_t> file);

// The picture header after it: the old 12-byte core header (16-bit sizes, 3-byte colour
// entries) or an info header of 40 bytes or more.
struct BmpPictureHeader {
    std::uint32_t headerSize = 0; // bytes 14..17
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows top-down
    int bitCount = 0;
    std::uint32_t compression = 0; // 0: uncompressed; a core header has none
    std::size_t paletteAt = 0;     // where the colour table starts
    std::size_t paletteEntry = 4;  // bytes per colour-table entry
};

// Nothing for fewer bytes than the header needs or a header of another size.
std::optional<BmpPictureHeader> readBmpPictureHeader(std::span<const std::uint8_t> file);

// Width, height and bit count at the places an info header keeps them, read whatever size the
// header declares: the image ROM takes them from there as they stand. Needs the first 26 bytes;
// the bit count needs 30.
struct BmpInfoFields {
    std::uint32_t width = 0;     // bytes 18..21
    std::uint32_t height = 0;    // bytes 22..25
    std::optional<int> bitCount; // bytes 28..29
};

std::optional<BmpInfoFields> readBmpInfoFields(std::span<const std::uint8_t> file);

// The first two entries of the colour table, each told dark (darker than mid-grey) or light.
// Nothing when the file has no picture header or the two entries do not lie wholly in the file
// in front of the pixel array.
std::optional<std::array<bool, 2>> readBmpTwoColours(std::span<const std::uint8_t> file);

// The note for a one-bit BMP whose colour-table entry 0 is light: a direct print reads the table
// and shows the picture as it looks, the image ROM keeps only the pixel bits and the module draws
// a 0 bit dark, so "BMP Print" shows it as a negative.
inline constexpr const char* kWhiteIsZeroNote =
    QT_TRANSLATE_NOOP("Images", "white is 0: BMP Print will show it inverted");

// True for a one-bit BMP whose colour-table entry 0 is light (see kWhiteIsZeroNote).
bool bmpWhiteIsZero(std::span<const std::uint8_t> file);

} // namespace velno
