/*
 * Drawing on a layer clips coordinates first, then combines bytes that hold 0 or 1, so the bitwise
 * operators act as one-bit logic. Spans and rectangles put their corners in order before clipping,
 * and give up when nothing is left. The drawing calls and clear() also add to a running pixel
 * total, which counts pixels visited, not pixels changed.
 */
#include "sim/mono_layer.h"

#include <algorithm>
#include <cstring>

namespace velno::sim {

PixelLogic pixelLogicFromCode(int code) {
    switch (code) {
    case 0:
        return PixelLogic::Or;
    case 1:
        return PixelLogic::And;
    case 2:
        return PixelLogic::Xor;
    // Takes 3 and also negative codes.
    default:
        return PixelLogic::Replace;
    }
}

MonoLayer::MonoLayer() : bits_(static_cast<size_t>(kWidth * kHeight), 0) {}

void MonoLayer::combine(int x, int y, bool source, PixelLogic logic) {
    if (!contains(x, y))
        return;
    std::uint8_t& p = bits_[index(x, y)];
    ++written_;
    const std::uint8_t s = source ? 1 : 0;
    switch (logic) {
    case PixelLogic::Or:
        p |= s;
        break;
    case PixelLogic::And:
        p &= s;
        break;
    case PixelLogic::Xor:
        p ^= s;
        break;
    case PixelLogic::Replace:
        p = s;
        break;
    }
}

void MonoLayer::fillSpan(int x1, int x2, int y, bool on) {
    if (y < 0 || y >= kHeight)
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kWidth - 1);
    // A run wholly off the side ends up reversed: 330..340 becomes 330..319. Its length of -10,
    // cast to size_t, would make memset run far past the layer.
    if (x1 > x2)
        return;
    std::memset(bits_.data() + index(x1, y), on ? 1 : 0, static_cast<size_t>(x2 - x1 + 1));
    written_ += static_cast<std::uint64_t>(x2 - x1 + 1);
}

void MonoLayer::fillRect(int x1, int y1, int x2, int y2, bool source, PixelLogic logic) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kWidth - 1);
    y2 = std::min(y2, kHeight - 1);
    if (x1 > x2 || y1 > y2)
        return;
    const std::uint8_t s = source ? 1 : 0;
    // Or with a clear source changes nothing, yet the whole clipped area is counted.
    written_ += static_cast<std::uint64_t>(x2 - x1 + 1) * static_cast<std::uint64_t>(y2 - y1 + 1);
    for (int y = y1; y <= y2; ++y) {
        std::uint8_t* p = bits_.data() + index(x1, y);
        const int n = x2 - x1 + 1;
        switch (logic) {
        case PixelLogic::Replace:
            std::memset(p, s, static_cast<size_t>(n));
            break;
        case PixelLogic::Or:
            for (int i = 0; i < n; ++i)
                p[i] |= s;
            break;
        case PixelLogic::And:
            for (int i = 0; i < n; ++i)
                p[i] &= s;
            break;
        case PixelLogic::Xor:
            for (int i = 0; i < n; ++i)
                p[i] ^= s;
            break;
        }
    }
}

void MonoLayer::clear() {
    std::fill(bits_.begin(), bits_.end(), 0);
    written_ += bits_.size();
}

void MonoLayer::scrollUp(int rows) {
    if (rows <= 0)
        return;
    // From here on no row survives, and the byte count below would be zero or negative. Only this
    // path adds to written_.
    if (rows >= kHeight) {
        clear();
        return;
    }
    // Source and destination overlap, hence memmove: scrolling by 8 moves 232 rows, 74240 bytes.
    std::memmove(bits_.data(), bits_.data() + index(0, rows),
                 static_cast<size_t>((kHeight - rows) * kWidth));
    std::fill(bits_.begin() + index(0, kHeight - rows), bits_.end(), 0);
}

int MonoLayer::count() const {
    // Counts bytes equal to 1, while pixel() accepts any nonzero byte, so writers through
    // mutableRow must store exactly 0 or 1.
    return static_cast<int>(std::count(bits_.begin(), bits_.end(), 1));
}

} // namespace velno::sim
