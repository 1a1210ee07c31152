#include "sim/flash_store.h"

#include <algorithm>

namespace velno::sim {

FlashStore::FlashStore() : bytes_(kSize, 0xFF) {}

void FlashStore::erase() {
    std::fill(bytes_.begin(), bytes_.end(), 0xFF);
}

bool FlashStore::programPage(int page, std::span<const std::uint8_t> data) {
    if (page < 0 || page >= kPageCount)
        return false;
    const size_t n = std::min(data.size(), static_cast<size_t>(kPageSize));
    std::copy_n(data.begin(), n, bytes_.begin() + static_cast<long>(page) * kPageSize);
    return true;
}

std::optional<PackedBitmap> FlashStore::image(int number) const {
    if (number < 0)
        return std::nullopt;
    size_t at = 0;
    for (int i = 0;; ++i) {
        if (at + 8 > bytes_.size())
            return std::nullopt;
        const std::uint32_t words = static_cast<std::uint32_t>(bytes_[at]) |
                                    static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
                                    static_cast<std::uint32_t>(bytes_[at + 2]) << 16 |
                                    static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
        if (words == 0xFFFFFFFFu)
            return std::nullopt;
        const std::uint64_t end = static_cast<std::uint64_t>(words) * 2;
        if (end < at + 8 || end > bytes_.size())
            return std::nullopt; // a broken chain ends here
        if (i == number) {
            PackedBitmap bmp;
            bmp.width = bytes_[at + 4] | bytes_[at + 5] << 8;
            const auto height = static_cast<std::int16_t>(bytes_[at + 6] | bytes_[at + 7] << 8);
            bmp.bottomUp = height >= 0;
            bmp.height = height >= 0 ? height : -height;
            bmp.dark[0] = true;
            bmp.dark[1] = false;
            bmp.pixels = std::span<const std::uint8_t>(bytes_).subspan(at + 8, end - at - 8);
            return bmp;
        }
        at = static_cast<size_t>(end);
    }
}

int FlashStore::imageCount() const {
    int n = 0;
    while (n < kSize / 8 && image(n))
        ++n;
    return n;
}

} // namespace velno::sim
