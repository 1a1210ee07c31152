/*
 * Keeps the image bytes and a parsed chain of their records, built on demand. Erasing or
 * programming drops the chain. The next lookup walks the bytes again, so pages programmed in a row
 * cost one walk.
 */
#include "sim/flash_store.h"

#include <algorithm>

namespace velno::sim {

FlashStore::FlashStore() : bytes_(kSize, 0xFF) {}

void FlashStore::erase() {
    std::fill(bytes_.begin(), bytes_.end(), 0xFF);
    chain_.reset();
}

bool FlashStore::programPage(int page, std::span<const std::uint8_t> data) {
    if (page < 0 || page >= kPageCount)
        return false;
    // Longer data is cut at the page size; shorter data leaves the rest of the page as it was.
    const size_t n = std::min(data.size(), static_cast<size_t>(kPageSize));
    std::copy_n(data.begin(), n, bytes_.begin() + static_cast<long>(page) * kPageSize);
    chain_.reset();
    return true;
}

const RomChain& FlashStore::chain() const {
    if (!chain_)
        chain_ = readRomChain(bytes_);
    return *chain_;
}

std::optional<PackedBitmap> FlashStore::image(int number) const {
    // The records before the end marker or a break; the erased rest of the store is no error.
    const RomChain& records = chain();
    if (number < 0 || static_cast<size_t>(number) >= records.records.size())
        return std::nullopt;
    const RomRecord& record = records.records[static_cast<size_t>(number)];
    PackedBitmap bmp;
    bmp.width = record.width;
    bmp.bottomUp = record.height >= 0;
    bmp.height = record.height >= 0 ? record.height : -record.height;
    bmp.dark[0] = true;
    bmp.dark[1] = false;
    // The pixels are a view into bytes_, not a copy, so a later erase or programPage shows
    // through.
    bmp.pixels =
        std::span<const std::uint8_t>(bytes_).subspan(record.pixelOffset, record.pixelLength);
    return bmp;
}

int FlashStore::imageCount() const {
    return static_cast<int>(chain().records.size());
}

} // namespace velno::sim
