#include "images/mono_bmp.h"

#include "images/bmp_headers.h"
#include "protocol/bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#endif

namespace velno {

namespace {

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return readLe32(&b[at]);
}

OutOfRange refuse(std::string_view name, const std::string& what) {
    return OutOfRange{std::string(name) + ": " + what};
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

FileHeadResult readFileHead(const std::filesystem::path& path, std::size_t limit) {
    // "rb" never creates the file.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FileHead{}; // no file: read as an empty one
        return CannotOpen{std::strerror(errno)};
    }
    std::uintmax_t size = 0;
#if defined(__unix__) || defined(__APPLE__)
    struct stat info {};
    if (::fstat(fileno(file.get()), &info) != 0)
        return CannotOpen{std::strerror(errno)};
    if (!S_ISREG(info.st_mode))
        return CannotOpen{S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file"};
    size = std::uintmax_t(info.st_size);
#else
    std::error_code ec;
    size = std::filesystem::file_size(path, ec);
    if (ec)
        return CannotOpen{ec.message()};
#endif
    const std::size_t wanted = std::size_t(std::min<std::uintmax_t>(size, limit));
    FileHead head;
    head.bytes.resize(wanted);
    const std::size_t got = std::fread(head.bytes.data(), 1, wanted, file.get());
    if (std::ferror(file.get()))
        return CannotOpen{std::strerror(errno)};
    head.bytes.resize(got);
    // A file that shrank since its size was taken ends where the reading ended.
    head.length = got < wanted ? got : size;
    return head;
}

namespace {

// `b` holds the file's first bytes (all of them for a file inside the range), `length` is the
// file's real length.
BmpViewResult parse(std::span<const std::uint8_t> b, std::uint64_t length, std::string_view name) {
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M')
        return NotBmp{};
    if (length < kBmpHeaderBytes || b.size() < kBmpHeaderBytes)
        return refuse(name, "only " + std::to_string(length) + " bytes, a BMP header needs " +
                                std::to_string(kBmpHeaderBytes));

    const BmpFileHeader fileHeader = *readBmpFileHeader(b);
    const std::uint32_t declaredSize = fileHeader.fileSize;
    const std::uint32_t pixelOffset = fileHeader.pixelOffset;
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

    MonoBmpView bmp;
    bmp.Width = {b[18], b[19]};
    bmp.Height = {b[22], b[23]};
    bmp.PixelLength = std::int32_t(declaredSize - pixelOffset);
    // Records are chained by their end in 16-bit words; an odd length would break the chain.
    if (bmp.PixelLength % 2 != 0)
        return refuse(name, "pixel array of " + std::to_string(bmp.PixelLength) +
                                " bytes gives an image record of odd length");
    bmp.Pixels = b.subspan(pixelOffset);
    return bmp;
}

BmpReadResult withPixels(const BmpViewResult& view) {
    if (const auto* bmp = std::get_if<MonoBmpView>(&view))
        return MonoBmp{bmp->Width, bmp->Height, bmp->PixelLength,
                       Bytes(bmp->Pixels.begin(), bmp->Pixels.end())};
    if (const auto* refused = std::get_if<OutOfRange>(&view))
        return *refused;
    return NotBmp{};
}

} // namespace

BmpViewResult ReadMonoBmpView(const FileHead& head, std::string_view name) {
    return parse(head.bytes, head.length, name);
}

BmpReadResult ReadMonoBmp(const FileHead& head, std::string_view name) {
    return withPixels(ReadMonoBmpView(head, name));
}

BmpReadResult ReadMonoBmp(std::span<const std::uint8_t> file, std::string_view name) {
    return withPixels(parse(file, file.size(), name));
}

BmpReadResult ReadMonoBmp(const std::filesystem::path& path) {
    FileHeadResult head = readFileHead(path);
    if (auto* failed = std::get_if<CannotOpen>(&head))
        return *failed;
    return ReadMonoBmp(std::get<FileHead>(head), path.string());
}

} // namespace velno
