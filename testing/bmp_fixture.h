#pragma once

// Small generators for the BMP files and folders the image tests need. Every file is made here,
// byte by byte after the published BMP layout; nothing is read from elsewhere.

#include "protocol/bytes.h"
#include "testing/hex.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace velno::fixture {

inline void putLe16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

inline void putLe32(Bytes& b, std::size_t at, std::uint32_t v) {
    putLe16(b, at, v);
    putLe16(b, at + 2, v >> 16);
}

struct BmpShape {
    std::int32_t width = 320;
    std::int32_t height = 240; // negative: rows top-down
    int bitsPerPixel = 1;
    std::uint8_t seed = 1;   // varies the pixel bytes from one image to the next
    bool whiteFirst = false; // 1-bit: the colour table names white first, then black
};

// A complete BMP file: 14-byte file header, 40-byte information header, a colour table of
// two entries (black, white; white, black when asked) for 1-bit pictures, then the pixel rows
// padded to 4 bytes. The colour table bytes are 00 00 00 00 FF FF FF 00, which a pixel pattern
// never starts with.
inline Bytes makeBmp(const BmpShape& shape = {}) {
    const std::uint32_t rows = std::uint32_t(std::abs(shape.height));
    const std::uint32_t stride = (std::uint32_t(shape.width) * shape.bitsPerPixel + 31) / 32 * 4;
    const std::uint32_t palette = shape.bitsPerPixel == 1 ? 8 : 0;
    const std::uint32_t offset = 54 + palette;
    const std::uint32_t size = offset + stride * rows;
    Bytes b(size, 0);
    b[0] = 'B';
    b[1] = 'M';
    putLe32(b, 2, size);
    putLe32(b, 10, offset);
    putLe32(b, 14, 40);
    putLe32(b, 18, std::uint32_t(shape.width));
    putLe32(b, 22, std::uint32_t(shape.height));
    putLe16(b, 26, 1);
    putLe16(b, 28, std::uint32_t(shape.bitsPerPixel));
    putLe32(b, 34, stride * rows);
    if (palette) {
        putLe32(b, shape.whiteFirst ? 58 : 54, 0x00000000);
        putLe32(b, shape.whiteFirst ? 54 : 58, 0x00FFFFFF);
    }
    for (std::uint32_t i = offset; i < size; ++i)
        b[i] = std::uint8_t(shape.seed * 37 + (i - offset) * 13 + 0x5A);
    return b;
}

inline Bytes slice(const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(to));
}

using velno::testing::hex;

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("velno-images-" + std::to_string(rd()));
            if (std::filesystem::create_directory(path_))
                break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace velno::fixture
