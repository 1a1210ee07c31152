#pragma once

#include "protocol/bytes.h"
#include "sim/module_model.h"
#include "testing/hex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velno::sim::test {

// "1B 4C 49" to bytes.
using velno::testing::hex;

inline Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every set pixel of a layer as (x, y).
struct Point {
    int x;
    int y;
    bool operator==(const Point&) const = default;
};

inline std::vector<Point> setPixels(const MonoLayer& layer) {
    std::vector<Point> out;
    for (int y = 0; y < MonoLayer::kHeight; ++y)
        for (int x = 0; x < MonoLayer::kWidth; ++x)
            if (layer.pixel(x, y))
                out.push_back({x, y});
    return out;
}

// A one-bit BMP file written out field by field: `rows` top-down, '#' a dark pixel. With
// `inverted` the colour table is white, black (so a 1 bit is dark); with `topDown` the height
// is stored negative and the rows top-down.
inline Bytes monoBmp(const std::vector<std::string>& rows, bool topDown = false,
                     bool inverted = false) {
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    const int stride = (width + 31) / 32 * 4;
    const int size = 62 + stride * height;
    Bytes f;
    auto u16 = [&f](int v) {
        f.push_back(static_cast<std::uint8_t>(v & 0xFF));
        f.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    auto u32 = [&](std::int64_t v) {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>((v >> 16) & 0xFFFF));
    };
    f.push_back('B');
    f.push_back('M');
    u32(size);
    u32(0);
    u32(62);                                          // pixel offset
    u32(40);                                          // information header size
    u32(width);                                       //
    u32(topDown ? (0x100000000LL - height) : height); // negative: top-down
    u16(1);                                           // planes
    u16(1);                                           // bits per pixel
    u32(0);                                           // no compression
    u32(stride * height);
    u32(2835);
    u32(2835);
    u32(2);
    u32(0);
    const Bytes black = {0, 0, 0, 0};
    const Bytes white = {255, 255, 255, 0};
    f = f + (inverted ? white : black) + (inverted ? black : white);
    for (int i = 0; i < height; ++i) {
        const std::string& row = rows[static_cast<size_t>(topDown ? i : height - 1 - i)];
        Bytes packed(static_cast<size_t>(stride), 0);
        for (int x = 0; x < width; ++x) {
            const bool dark = row[static_cast<size_t>(x)] == '#';
            const bool bit = inverted ? dark : !dark;
            if (bit)
                packed[static_cast<size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        f = f + packed;
    }
    return f;
}

} // namespace velno::sim::test
