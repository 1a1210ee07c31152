// The BMP reader on any bytes. A file is accepted exactly when it lies inside the reader's
// range, and then yields the header's fields and every byte from the pixel offset on; reading
// from a file's head gives the same result as reading the whole file.

#include "fuzz/fuzz_check.h"
#include "images/mono_bmp.h"
#include "protocol/bytes.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <variant>

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return velno::readLe32(p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velno;
    const std::span<const std::uint8_t> file(data, size);
    const BmpReadResult r = ReadMonoBmp(file, "F.BMP");

    const bool signature = size >= 2 && data[0] == 'B' && data[1] == 'M';
    FUZZ_CHECK(signature != std::holds_alternative<NotBmp>(r), "signature and result disagree");
    FUZZ_CHECK(!std::holds_alternative<CannotOpen>(r), "bytes in memory cannot fail to open");
    if (const auto* refused = std::get_if<OutOfRange>(&r))
        FUZZ_CHECK(refused->reason.starts_with("F.BMP: ") && refused->reason.size() > 7,
                   "a refusal names the file and its reason: %s", refused->reason.c_str());

    // Inside the range: a whole header, size field equal to the length and at most 32767,
    // pixel offset 26..255 and not past the end, width below 32768, an even pixel array.
    bool inRange = signature && size >= 26;
    if (inRange) {
        const std::uint32_t declared = le32(data + 2);
        const std::uint32_t offset = le32(data + 10);
        const std::uint32_t width = le32(data + 18);
        inRange = declared == size && declared <= 32767 && offset >= 26 && offset <= 255 &&
                  offset <= declared && width <= 32767 && (declared - offset) % 2 == 0;
    }
    FUZZ_CHECK(inRange == std::holds_alternative<MonoBmp>(r), "accepted %d, in range %d",
               int(std::holds_alternative<MonoBmp>(r)), int(inRange));

    if (const auto* bmp = std::get_if<MonoBmp>(&r)) {
        const std::size_t offset = data[10];
        FUZZ_CHECK(bmp->Width[0] == data[18] && bmp->Width[1] == data[19], "width bytes");
        FUZZ_CHECK(bmp->Height[0] == data[22] && bmp->Height[1] == data[23], "height bytes");
        FUZZ_CHECK(bmp->PixelLength == std::int32_t(data[2] | data[3] << 8) - std::int32_t(offset),
                   "PixelLength %d", bmp->PixelLength);
        FUZZ_CHECK(bmp->Pixels.size() == std::size_t(bmp->PixelLength), "%zu pixel bytes",
                   bmp->Pixels.size());
        FUZZ_CHECK(std::equal(bmp->Pixels.begin(), bmp->Pixels.end(), data + offset),
                   "pixels differ from the file's bytes");
    }

    // The same file judged from its head: as the disk reader keeps at most 32768 bytes.
    FileHead head;
    head.length = size;
    head.bytes.assign(data, data + std::min<std::size_t>(size, kBmpMaxFileSize + 1));
    FUZZ_CHECK(ReadMonoBmp(head, "F.BMP") == r, "the head alone gives another result");
    return 0;
}
