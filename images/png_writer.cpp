/*
 * Writes a one-bit greyscale PNG in memory without a compression library. encodePngGray1() puts a
 * filter byte before each row, wraps the result as a zlib stream of stored blocks and frames it as
 * chunks, each with its length and CRC. The order IHDR, IDAT, IEND after the signature is fixed by
 * the format.
 */
#include "images/png_writer.h"

#include <array>
#include <string_view>

namespace velno {

namespace {

// The remainders of the reflected CRC-32 polynomial, computed on the first call and kept for later
// ones.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void putBe32(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

void putChunk(Bytes& out, std::string_view type, const Bytes& data) {
    putBe32(out, std::uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so it starts behind the four length
    // bytes.
    const std::size_t crcFrom = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = crcFrom; i < out.size(); ++i)
        crc = crcTable()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    putBe32(out, crc ^ 0xFFFFFFFFu);
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes zlibStored(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    std::size_t pos = 0;
    do {
        // A stored block's length field has 16 bits, so 70000 bytes become blocks of 65535 and
        // 4465. The do loop gives even empty input its one final block.
        const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(std::uint8_t(n));
        out.push_back(std::uint8_t(n >> 8));
        out.push_back(std::uint8_t(~n));
        out.push_back(std::uint8_t(~n >> 8));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(pos),
                   raw.begin() + std::ptrdiff_t(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes; both sums stay below 65521, so each fits its 16-bit
    // half.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(out, b << 16 | a);
    return out;
}

} // namespace

Bytes encodePngGray1(std::uint32_t width, std::uint32_t height,
                     std::span<const std::uint8_t> rows) {
    const std::size_t rowBytes = (std::size_t(width) + 7) / 8;
    Bytes raw;
    raw.reserve((rowBytes + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        // `rows` must hold at least height * rowBytes bytes; subspan() does not check this.
        const auto row = rows.subspan(y * rowBytes, rowBytes);
        raw.insert(raw.end(), row.begin(), row.end());
    }

    Bytes header;
    putBe32(header, width);
    putBe32(header, height);
    header.insert(header.end(),
                  {1, 0, 0, 0, 0}); // depth 1, greyscale, deflate, no filter/interlace

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlibStored(raw));
    putChunk(png, "IEND", {});
    return png;
}

} // namespace velno
