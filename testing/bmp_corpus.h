#pragma once

// A corpus of BMP files made byte by byte after the published BMP layout: the header sizes the
// format knows (12-byte OS/2, 40, 108 and 124 bytes), both palette orders, row widths on and
// around byte and word boundaries, top-down rows, a gap before the pixels, 4- and 24-bit and
// run-length encoded pictures, files cut inside their headers and absurd header fields.
// Nothing is read from elsewhere. Used by the corpus test and as fuzzing seeds.

#include "testing/bmp_fixture.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace velno::corpus {

enum class Palette { BlackFirst, WhiteFirst };

struct BmpLayout {
    std::uint32_t headerSize = 40; // 12 (OS/2), 40, 108 or 124
    std::int32_t width = 8;
    std::int32_t height = 2; // negative: rows top-down
    std::uint16_t bitsPerPixel = 1;
    std::uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4
    Palette palette = Palette::BlackFirst;
    // Entries of the colour table; by default 2^bits up to 8 bits per pixel, none above.
    std::optional<std::uint32_t> colours{};
    std::uint32_t gap = 0; // bytes between the colour table and the pixels
    Bytes encoded{};       // the pixel array of a compressed picture
    std::uint8_t seed = 1; // varies the pixels from one picture to the next
};

struct CorpusFile {
    std::string name;
    Bytes bytes;
};

inline std::uint32_t colourCount(const BmpLayout& l) {
    if (l.colours)
        return *l.colours;
    return l.bitsPerPixel <= 8 ? 1u << l.bitsPerPixel : 0;
}

inline std::uint32_t rowStride(std::int32_t width, int bitsPerPixel) {
    return (std::uint32_t(width) * std::uint32_t(bitsPerPixel) + 31) / 32 * 4;
}

inline std::uint32_t pixelOffsetOf(const BmpLayout& l) {
    const std::uint32_t entry = l.headerSize == 12 ? 3 : 4;
    return 14 + l.headerSize + colourCount(l) * entry + l.gap;
}

// Rows of pixels: a pattern in the used bytes, unused low bits of the last used byte clear, and
// the padding up to 4 bytes filled with A5 so that it shows if anything drops or rewrites it.
inline Bytes pixelRows(const BmpLayout& l) {
    const std::uint32_t rows = std::uint32_t(l.height < 0 ? -std::int64_t(l.height) : l.height);
    const std::uint32_t stride = rowStride(l.width, l.bitsPerPixel);
    const std::uint32_t bits = std::uint32_t(l.width) * l.bitsPerPixel;
    const std::uint32_t used = (bits + 7) / 8;
    Bytes out(std::size_t(stride) * rows, 0xA5);
    for (std::uint32_t y = 0; y < rows; ++y) {
        for (std::uint32_t x = 0; x < used; ++x)
            out[y * stride + x] = std::uint8_t(l.seed * 29 + y * 11 + x * 7 + 0x3C);
        if (bits % 8 != 0)
            out[y * stride + used - 1] &= std::uint8_t(0xFF << (8 - bits % 8));
    }
    return out;
}

inline Bytes makeBmp(const BmpLayout& l) {
    using fixture::putLe16;
    using fixture::putLe32;
    const Bytes pixels = l.compression != 0 ? l.encoded : pixelRows(l);
    const std::uint32_t offset = pixelOffsetOf(l);
    const std::uint32_t size = offset + std::uint32_t(pixels.size());
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    putLe32(b, 2, size);
    putLe32(b, 10, offset);
    putLe32(b, 14, l.headerSize);
    if (l.headerSize == 12) {
        putLe16(b, 18, std::uint32_t(l.width));
        putLe16(b, 20, std::uint32_t(l.height));
        putLe16(b, 22, 1);
        putLe16(b, 24, l.bitsPerPixel);
    } else {
        putLe32(b, 18, std::uint32_t(l.width));
        putLe32(b, 22, std::uint32_t(l.height));
        putLe16(b, 26, 1);
        putLe16(b, 28, l.bitsPerPixel);
        putLe32(b, 30, l.compression);
        putLe32(b, 34, std::uint32_t(pixels.size()));
        putLe32(b, 38, 2835); // 72 dpi
        putLe32(b, 42, 2835);
        putLe32(b, 46, l.colours ? *l.colours : 0);
        if (l.headerSize >= 108) {
            putLe32(b, 54, 0x00FF0000); // channel masks
            putLe32(b, 58, 0x0000FF00);
            putLe32(b, 62, 0x000000FF);
            putLe32(b, 66, 0xFF000000);
            putLe32(b, 70, 0x73524742); // "sRGB"
        }
        if (l.headerSize >= 124)
            putLe32(b, 122, 4); // rendering intent: pictures
    }
    // Colour table: two entries black and white (in the chosen order), or grey levels.
    const std::uint32_t entry = l.headerSize == 12 ? 3 : 4;
    const std::uint32_t colours = colourCount(l);
    for (std::uint32_t i = 0; i < colours; ++i) {
        std::uint8_t level = std::uint8_t(colours > 1 ? i * 255 / (colours - 1) : 0);
        if (l.palette == Palette::WhiteFirst)
            level = std::uint8_t(255 - level);
        const std::uint32_t at = 14 + l.headerSize + i * entry;
        b[at] = b[at + 1] = b[at + 2] = level;
    }
    // The gap holds bytes that must never reach a record.
    for (std::uint32_t i = offset - l.gap; i < offset; ++i)
        b[i] = 0xC3;
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// The file every cut is made from: 9 x 3 pixels, 40-byte header, pixels at 62, 74 bytes long.
inline Bytes cutBase() {
    return makeBmp({.width = 9, .height = 3, .seed = 40});
}

inline std::string cutName(const char* prefix, std::size_t length) {
    char name[40];
    std::snprintf(name, sizeof name, "%s_%03zu.bmp", prefix, length);
    return name;
}

inline std::vector<CorpusFile> bmpCorpus() {
    using fixture::putLe32;
    std::vector<CorpusFile> files;
    auto add = [&](std::string name, Bytes bytes) {
        files.push_back({std::move(name), std::move(bytes)});
    };

    // One-bit pictures in both palette orders, rows bottom-up.
    std::uint8_t seed = 1;
    for (std::int32_t width : {1, 7, 8, 9, 31, 32, 33, 320}) {
        const std::int32_t height = width == 320 ? 240 : 3;
        for (Palette palette : {Palette::BlackFirst, Palette::WhiteFirst}) {
            const bool black = palette == Palette::BlackFirst;
            add("mono_w" + std::to_string(width) +
                    (black ? "_black_first.bmp" : "_white_first.bmp"),
                makeBmp({.width = width, .height = height, .palette = palette, .seed = seed++}));
        }
    }
    add("mono_w33_top_down.bmp", makeBmp({.width = 33, .height = -5, .seed = 20}));
    add("mono_w320_top_down.bmp", makeBmp({.width = 320, .height = -240, .seed = 21}));

    // Other information headers.
    add("mono_header108.bmp", makeBmp({.headerSize = 108, .width = 17, .height = 4, .seed = 22}));
    add("mono_header124.bmp", makeBmp({.headerSize = 124,
                                       .width = 17,
                                       .height = 4,
                                       .palette = Palette::WhiteFirst,
                                       .seed = 23}));
    add("mono_os2_header12.bmp", makeBmp({.headerSize = 12, .width = 9, .height = 3, .seed = 24}));

    // Pixels that do not follow the colour table directly.
    add("mono_gap16.bmp", makeBmp({.width = 9, .height = 3, .gap = 16, .seed = 25}));
    add("mono_header124_gap_past_255.bmp",
        makeBmp({.headerSize = 124, .width = 9, .height = 3, .gap = 112, .seed = 26}));

    // More than one bit per pixel: read all the same.
    add("colour4_w5.bmp", makeBmp({.width = 5, .height = 3, .bitsPerPixel = 4, .seed = 27}));
    add("colour4_w9.bmp", makeBmp({.width = 9, .height = 2, .bitsPerPixel = 4, .seed = 28}));
    add("colour24_w3.bmp", makeBmp({.width = 3, .height = 2, .bitsPerPixel = 24, .seed = 29}));
    add("colour24_w4_top_down.bmp",
        makeBmp({.width = 4, .height = -2, .bitsPerPixel = 24, .seed = 30}));

    // Run-length encoded: the encoded bytes travel as stored.
    add("rle8_two_colours.bmp",
        makeBmp({.width = 5,
                 .height = 2,
                 .bitsPerPixel = 8,
                 .compression = 1,
                 .colours = 2,
                 .encoded = fixture::hex("05 01 00 00 02 00 03 01 00 01")}));
    add("rle8_full_palette.bmp", makeBmp({.width = 5,
                                          .height = 2,
                                          .bitsPerPixel = 8,
                                          .compression = 1,
                                          .encoded = fixture::hex("05 01 00 00 05 00 00 01")}));
    add("rle8_odd_length.bmp", makeBmp({.width = 5,
                                        .height = 1,
                                        .bitsPerPixel = 8,
                                        .compression = 1,
                                        .colours = 2,
                                        .encoded = fixture::hex("05 01 00 01 00")}));
    add("rle4.bmp", makeBmp({.width = 6,
                             .height = 2,
                             .bitsPerPixel = 4,
                             .compression = 2,
                             .encoded = fixture::hex("06 12 00 00 04 34 00 01")}));

    // Absurd header fields.
    auto patched = [&](std::string name, std::size_t at, std::uint32_t value) {
        Bytes b = makeBmp({.width = 9, .height = 3, .seed = 31});
        putLe32(b, at, value);
        add(std::move(name), std::move(b));
    };
    patched("huge_size_field.bmp", 2, 0xFFFFFFFF);
    patched("size_field_high_half.bmp", 2, 0x10000 + 74);
    patched("huge_offset_field.bmp", 10, 0xFFFFFFFF);
    patched("offset_field_high_bytes.bmp", 10, 0x01000000 + 62);
    patched("huge_width_field.bmp", 18, 0x7FFFFFFF);
    patched("huge_palette_field.bmp", 46, 0xFFFFFFFF);
    patched("huge_image_size_field.bmp", 34, 0xFFFFFFFF);

    // Cut inside the headers and the colour table, at every offset: once as cut, once with the
    // size field following the cut (from the offset where the field is whole).
    const Bytes base = cutBase();
    for (std::size_t length = 0; length < 62; ++length)
        add(cutName("cut", length), fixture::slice(base, 0, length));
    for (std::size_t length = 6; length <= 62; ++length) {
        Bytes b = fixture::slice(base, 0, length);
        putLe32(b, 2, std::uint32_t(length));
        add(cutName("cut_size_fixed", length), std::move(b));
    }
    return files;
}

} // namespace velno::corpus
