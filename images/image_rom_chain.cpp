/*
 * Walks an image ROM held in memory and cuts a record's pixel bytes into rows. readRomChain()
 * follows the NextWordOffset links from byte 0, checks a link before using it, and returns the
 * records found so far together with the reason when a check fails. recordRows() returns views
 * into the pixel bytes it is given, so those bytes must outlive the result.
 */
#include "images/image_rom_chain.h"

#include "images/image_rom.h"
#include "protocol/bytes.h"
#include "protocol/translatable_text.h"

#include <algorithm>
#include <cstdlib>

namespace velno {

namespace {

// Does not check the length itself: readRomChain() makes sure that four bytes exist at the
// position before it calls this.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return readLe32(&b[at]);
}

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(readLe16(&b[at]));
}

} // namespace

RecordRows recordRows(std::span<const std::uint8_t> pixels, std::uint16_t width,
                      std::int16_t height) {
    RecordRows out;
    out.rowBytes = (std::size_t(width) + 7) / 8;
    out.stride = (std::size_t(width) + 31) / 32 * 4;
    out.height = std::size_t(std::abs(int(height)));
    if (width == 0 || out.height == 0)
        return out;
    // A width of 0 has returned above, so the stride is not 0 here. Width 12 gives a stride of 4;
    // with height 3 and 10 pixel bytes, 10 / 4 leaves 2 whole rows.
    const std::size_t shown = std::min(out.height, pixels.size() / out.stride);
    out.rows.reserve(shown);
    for (std::size_t y = 0; y < shown; ++y) {
        // Counted from the last whole row held, not from the declared height: with 2 rows held of
        // 3, y 0 reads stored row 1 and y 1 reads stored row 0.
        const std::size_t stored = height > 0 ? shown - 1 - y : y;
        out.rows.push_back(pixels.subspan(stored * out.stride, out.rowBytes));
    }
    return out;
}

RomChain readRomChain(std::span<const std::uint8_t> rom) {
    RomChain chain;
    const std::uint64_t size = rom.size();
    std::uint64_t pos = 0;
    const auto said = [](const char* source,
                         std::initializer_list<std::pair<const char*, std::string>> facts) {
        return coreText("Files", source, facts);
    };
    for (;;) {
        const std::string at = std::to_string(pos);
        if (pos + kRomEndMarkerLength > size) {
            chain.error = said(QT_TRANSLATE_NOOP("Files", "no end marker: the chain reaches byte "
                                                          "{at} of a {size}-byte file"),
                               {{"at", at}, {"size", std::to_string(size)}});
            return chain;
        }
        // Tested before the header length, because the marker has 4 bytes and a sound file ends
        // right after it.
        if (le32(rom, pos) == 0xFFFFFFFFu) {
            const std::uint64_t after = size - pos - kRomEndMarkerLength;
            if (after != 0)
                chain.error = said(QT_TRANSLATE_NOOP("Files", "{count} bytes follow the end "
                                                              "marker at byte {at}"),
                                   {{"count", std::to_string(after)}, {"at", at}});
            return chain;
        }
        const int number = int(chain.records.size());
        const std::string numberText = std::to_string(number);
        if (pos + kRecordHeaderLength > size) {
            chain.error =
                said(QT_TRANSLATE_NOOP("Files", "record {record} at byte {at} is cut short"),
                     {{"record", numberText}, {"at", at}});
            return chain;
        }
        // The link counts 16-bit words, and 64 bits keep the doubling from wrapping. A link of 20
        // in the record at byte 0 means byte 40, so pixelLength is 40 - 0 - 8 = 32.
        const std::uint64_t next = std::uint64_t(le32(rom, pos)) * 2;
        // This check also makes the loop end, since pos grows by at least a header in each round.
        if (next < pos + kRecordHeaderLength) {
            chain.error =
                said(QT_TRANSLATE_NOOP("Files", "record {record} at byte {at}: "
                                                "NextWordOffset {next} does not point "
                                                "past its header"),
                     {{"record", numberText}, {"at", at}, {"next", std::to_string(next / 2)}});
            return chain;
        }
        // A link equal to the size passes; the next round then reports the missing end marker.
        if (next > size) {
            chain.error =
                said(QT_TRANSLATE_NOOP("Files", "record {record} at byte {at}: "
                                                "NextWordOffset {next} points beyond "
                                                "the end of the file"),
                     {{"record", numberText}, {"at", at}, {"next", std::to_string(next / 2)}});
            return chain;
        }
        RomRecord record;
        record.number = number;
        record.offset = std::uint32_t(pos);
        record.width = le16(rom, pos + 4);
        record.height = std::int16_t(le16(rom, pos + 6));
        record.pixelOffset = std::uint32_t(pos + kRecordHeaderLength);
        record.pixelLength = std::uint32_t(next - pos - kRecordHeaderLength);
        chain.records.push_back(record);
        pos = next;
    }
}

} // namespace velno
