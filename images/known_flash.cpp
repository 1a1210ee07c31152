/*
 * Fingerprints an image ROM by walking its record chain and hashing each record, then answers
 * whether a numbered image equals the picture shown. The shown hash must come from imageHash()
 * too, or equal pictures would not match.
 */
#include "images/known_flash.h"

#include "images/image_rom.h"
#include "images/image_rom_chain.h"

#include <utility>

namespace velno {

std::uint64_t bytesHash(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::uint64_t imageHash(std::span<const std::uint8_t> record) {
    // The first four bytes are the link to the next record.
    return record.size() < 4 ? bytesHash(record) : bytesHash(record.subspan(4));
}

KnownFlash knownFlashOf(const Bytes& rom, std::int32_t romSize, std::vector<std::string> names,
                        std::string folder, std::chrono::system_clock::time_point when) {
    KnownFlash flash;
    flash.romSize = romSize;
    flash.romHash = bytesHash(rom);
    flash.folder = std::move(folder);
    flash.when = when;
    flash.complete = true;
    const std::span<const std::uint8_t> bytes(rom);
    // pixelLength leaves out the header, so its 8 bytes are added: 64 pixel bytes give a 72-byte
    // record, of which imageHash() takes the last 68.
    for (const RomRecord& record : readRomChain(bytes).records)
        flash.images.push_back(imageHash(
            bytes.subspan(record.offset, std::size_t(kRecordHeaderLength) + record.pixelLength)));
    // Cut or padded with empty names, so names and images share the same indices.
    names.resize(flash.images.size());
    flash.names = std::move(names);
    return flash;
}

FlashHolds flashHolds(const std::optional<KnownFlash>& flash, int number,
                      std::optional<std::uint64_t> shown) {
    if (!flash || !flash->complete)
        return FlashHolds::Unknown;
    if (number < 0 || number >= flash->imageCount())
        return FlashHolds::Other;
    // Tested after the range, so a number past the last image is Other even when no picture is
    // shown.
    if (!shown)
        return FlashHolds::ThisImage; // the flash holds a picture there; none is shown to differ
    return flash->images[std::size_t(number)] == *shown ? FlashHolds::ThisImage : FlashHolds::Other;
}

} // namespace velno
