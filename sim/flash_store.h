#pragma once

#include "images/image_rom_chain.h"
#include "protocol/bytes.h"
#include "protocol/module_interface.h"
#include "sim/packed_bitmap.h"

#include <cstdint>
#include <optional>
#include <span>

namespace velno::sim {

// The module's image flash: 102400 bytes that the download erases (to FF) and programs page by
// page. Its content is an image ROM (read with the image ROM's own chain walker): records of
// NextWordOffset (u32, the end of the record from the start of the store, in 16-bit words),
// width (u16), height (u16) and the pixel array of a one-bit BMP, closed by FF FF FF FF. The end
// of the store closes the chain as well.
class FlashStore {
public:
    static constexpr int kSize = module::kMaxRomSize;
    static constexpr int kPageSize = module::kFlashPageSize;
    static constexpr int kPageCount = kSize / kPageSize;

    FlashStore();

    void erase();
    // Stores one page; false for a page beyond the store, which is left unchanged.
    bool programPage(int page, std::span<const std::uint8_t> data);
    const Bytes& bytes() const { return bytes_; }

    // Image `number` (0 the first) of the chain, or nothing when the chain ends or breaks
    // before it. A stored 0 bit is a dark pixel, as in a one-bit BMP whose colour table starts
    // with black; a height with its top bit set is negative and means rows top-down.
    std::optional<PackedBitmap> image(int number) const;
    int imageCount() const;

private:
    const RomChain& chain() const; // walked again after every change

    Bytes bytes_;
    mutable std::optional<RomChain> chain_;
};

} // namespace velno::sim
