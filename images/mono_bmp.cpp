#include "images/mono_bmp.h"

#include "images/bmp_headers.h"
#include "images/bounded_file_reader.h"
#include "protocol/bytes.h"
#include "protocol/translatable_text.h"

#include <algorithm>
#include <limits>

namespace velno {

namespace {

// `what`: marked with QT_TRANSLATE_NOOP("Files", ...), told in the operator's language.
OutOfRange refuse(std::string_view name, const char* what,
                  std::initializer_list<std::pair<const char*, std::string>> facts) {
    return OutOfRange{std::string(name) + ": " + coreText("Files", what, facts)};
}

} // namespace

FileHeadResult readFileHead(const std::filesystem::path& path, std::size_t limit) {
    // Any size is taken: a longer file is judged by its head and its length.
    auto opened =
        BoundedFile::open(path, {std::numeric_limits<std::uint64_t>::max(), "a BMP file"});
    if (const auto* failed = std::get_if<FileReadFailure>(&opened)) {
        if (failed->refusal == FileRefusal::NoFile)
            return FileHead{}; // no file: read as an empty one, and nothing is created
        return CannotOpen{failed->reason};
    }
    BoundedFile& file = std::get<BoundedFile>(opened);
    const std::uint64_t size = file.size();
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(size, limit));
    auto read = file.read(wanted);
    if (const auto* failed = std::get_if<FileReadFailure>(&read))
        return CannotOpen{failed->reason};
    FileHead head;
    head.bytes = std::get<Bytes>(std::move(read));
    // A file that shrank since its size was taken ends where the reading ended.
    head.length = head.bytes.size() < wanted ? head.bytes.size() : size;
    return head;
}

namespace {

// `b` holds the file's first bytes (all of them for a file inside the range), `length` is the
// file's real length.
BmpViewResult parse(std::span<const std::uint8_t> b, std::uint64_t length, std::string_view name) {
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M')
        return NotBmp{};
    if (length < kBmpHeaderBytes || b.size() < kBmpHeaderBytes)
        return refuse(
            name, QT_TRANSLATE_NOOP("Files", "only {length} bytes, a BMP header needs {header}"),
            {{"length", std::to_string(length)}, {"header", std::to_string(kBmpHeaderBytes)}});

    const BmpFileHeader fileHeader = *readBmpFileHeader(b);
    const std::uint32_t declaredSize = fileHeader.fileSize;
    const std::uint32_t pixelOffset = fileHeader.pixelOffset;
    const BmpInfoFields fields = *readBmpInfoFields(b);
    const std::uint32_t width = fields.width;

    if (declaredSize > kBmpMaxFileSize)
        return refuse(
            name, QT_TRANSLATE_NOOP("Files", "declared file size {size} is 32768 bytes or more"),
            {{"size", std::to_string(declaredSize)}});
    if (pixelOffset < kBmpMinPixelOffset || pixelOffset > kBmpMaxPixelOffset)
        return refuse(name, QT_TRANSLATE_NOOP("Files", "pixel offset {offset} is outside 26..255"),
                      {{"offset", std::to_string(pixelOffset)}});
    if (width > kBmpMaxWidth)
        return refuse(name, QT_TRANSLATE_NOOP("Files", "width {width} is 32768 pixels or more"),
                      {{"width", std::to_string(width)}});
    if (declaredSize != length || b.size() != length)
        return refuse(name,
                      QT_TRANSLATE_NOOP("Files", "declared file size {size} differs from the "
                                                 "file's length {length}"),
                      {{"size", std::to_string(declaredSize)}, {"length", std::to_string(length)}});
    if (pixelOffset > declaredSize)
        return refuse(name,
                      QT_TRANSLATE_NOOP("Files", "pixel offset {offset} lies beyond the end of "
                                                 "the file"),
                      {{"offset", std::to_string(pixelOffset)}});

    MonoBmpView bmp;
    // The low words of width and height, as the file stores them.
    bmp.Width = {std::uint8_t(fields.width), std::uint8_t(fields.width >> 8)};
    bmp.Height = {std::uint8_t(fields.height), std::uint8_t(fields.height >> 8)};
    bmp.PixelLength = std::int32_t(declaredSize - pixelOffset);
    // Records are chained by their end in 16-bit words; an odd length would break the chain.
    if (bmp.PixelLength % 2 != 0)
        return refuse(name,
                      QT_TRANSLATE_NOOP("Files", "pixel array of {length} bytes gives an image "
                                                 "record of odd length"),
                      {{"length", std::to_string(bmp.PixelLength)}});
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
