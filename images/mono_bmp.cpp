#include "images/mono_bmp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace velno {

namespace {

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

OutOfRange refuse(std::string_view name, const std::string& what) {
    return OutOfRange{std::string(name) + ": " + what};
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

FileHeadResult readFileHead(const std::filesystem::path& path, std::size_t limit) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return FileHead{};
    if (std::filesystem::is_directory(status))
        return CannotOpen{"it is a folder"};
    // "rb" never creates the file.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return CannotOpen{std::strerror(errno)};
    FileHead head;
    head.bytes.resize(limit);
    const std::size_t got = std::fread(head.bytes.data(), 1, limit, file.get());
    if (std::ferror(file.get()))
        return CannotOpen{std::strerror(errno)};
    head.bytes.resize(got);
    head.length = got;
    if (got == limit) {
        // Possibly longer: learn the real length without reading the rest.
        if (std::fseek(file.get(), 0, SEEK_END) == 0) {
            const long end = std::ftell(file.get());
            if (end >= 0)
                head.length = std::uint64_t(end);
        }
        if (head.length == got) {
            // A stream that cannot seek: count what is left.
            std::array<char, 4096> sink;
            std::size_t n;
            while ((n = std::fread(sink.data(), 1, sink.size(), file.get())) > 0)
                head.length += n;
        }
    }
    return head;
}

namespace {

// `b` holds the file's first bytes (all of them for a file inside the range), `length` is the
// file's real length.
BmpReadResult parse(std::span<const std::uint8_t> b, std::uint64_t length, std::string_view name) {
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M')
        return NotBmp{};
    if (length < kBmpHeaderBytes || b.size() < kBmpHeaderBytes)
        return refuse(name, "only " + std::to_string(length) + " bytes, a BMP header needs " +
                                std::to_string(kBmpHeaderBytes));

    const std::uint32_t declaredSize = le32(b, 2);
    const std::uint32_t pixelOffset = le32(b, 10);
    const std::uint32_t width = le32(b, 18);

    if (declaredSize > kBmpMaxFileSize)
        return refuse(name, "declared file size " + std::to_string(declaredSize) +
                                " is 32768 bytes or more");
    if (pixelOffset < kBmpMinPixelOffset || pixelOffset > kBmpMaxPixelOffset)
        return refuse(name, "pixel offset " + std::to_string(pixelOffset) + " is outside 26..255");
    if (width > kBmpMaxWidth)
        return refuse(name, "width " + std::to_string(width) + " is 32768 pixels or more");
    if (declaredSize != length || b.size() != length)
        return refuse(name, "declared file size " + std::to_string(declaredSize) +
                                " differs from the file's length " + std::to_string(length));
    if (pixelOffset > declaredSize)
        return refuse(name, "pixel offset " + std::to_string(pixelOffset) +
                                " lies beyond the end of the file");

    MonoBmp bmp;
    bmp.Width = {b[18], b[19]};
    bmp.Height = {b[22], b[23]};
    bmp.PixelLength = std::int32_t(declaredSize - pixelOffset);
    // Records are chained by their end in 16-bit words; an odd length would break the chain.
    if (bmp.PixelLength % 2 != 0)
        return refuse(name, "pixel array of " + std::to_string(bmp.PixelLength) +
                                " bytes gives an image record of odd length");
    bmp.Pixels.assign(b.begin() + pixelOffset, b.end());
    return bmp;
}

} // namespace

BmpReadResult ReadMonoBmp(const FileHead& head, std::string_view name) {
    return parse(head.bytes, head.length, name);
}

BmpReadResult ReadMonoBmp(std::span<const std::uint8_t> file, std::string_view name) {
    return parse(file, file.size(), name);
}

BmpReadResult ReadMonoBmp(const std::filesystem::path& path) {
    FileHeadResult head = readFileHead(path);
    if (auto* failed = std::get_if<CannotOpen>(&head))
        return *failed;
    return ReadMonoBmp(std::get<FileHead>(head), path.string());
}

} // namespace velno
