#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velno::sim {

// How a source pixel is combined with the pixel already on a layer. The codes are the ones the
// module takes in BOX FILL and in the logical POP and PASTE: 0 OR, 1 AND, 2 XOR, 3 NOP. NOP means
// "no logic operation": the source replaces what was there. Any code above 3 acts as NOP.
enum class PixelLogic { Or, And, Xor, Replace };

PixelLogic pixelLogicFromCode(int code);

// One 320 x 240 one-bit display layer, one byte per pixel (0 or 1) so that drawing stays a plain
// store. Every write is clipped: nothing is ever written outside the layer.
class MonoLayer {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    MonoLayer();

    static bool contains(int x, int y) { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }
    bool pixel(int x, int y) const { return contains(x, y) && bits_[index(x, y)] != 0; }
    void set(int x, int y, bool on) {
        if (contains(x, y)) {
            bits_[index(x, y)] = on ? 1 : 0;
            ++written_;
        }
    }
    void combine(int x, int y, bool source, PixelLogic logic);

    // Horizontal run x1..x2 (inclusive, any order) on row y, clipped.
    void fillSpan(int x1, int x2, int y, bool on);
    // Rectangle between two corners (inclusive, any order), clipped, combined with `logic`.
    void fillRect(int x1, int y1, int x2, int y2, bool source, PixelLogic logic);
    void clear();
    // Moves every row up by `rows`; the rows that come in at the bottom are clear.
    void scrollUp(int rows);

    const std::uint8_t* row(int y) const { return bits_.data() + index(0, y); }
    // For bulk writers that clip for themselves: 0 or 1 in every byte.
    std::uint8_t* mutableRow(int y) { return bits_.data() + index(0, y); }
    const std::vector<std::uint8_t>& bits() const { return bits_; }
    int count() const; // set pixels, for tests and logs
    // Pixels written through set, combine, fillSpan, fillRect and clear since the layer was made
    // (a measure of the drawing work; bulk writers through mutableRow add theirs by noteWritten).
    std::uint64_t written() const { return written_; }
    void noteWritten(int pixels) { written_ += static_cast<std::uint64_t>(std::max(pixels, 0)); }

private:
    static int index(int x, int y) { return y * kWidth + x; }
    std::vector<std::uint8_t> bits_;
    std::uint64_t written_ = 0;
};

} // namespace velno::sim
