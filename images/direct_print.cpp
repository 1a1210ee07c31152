/*
 * Builds what goes on the line to print one file directly: a header encoded from the position and
 * layer, then the file's bytes. directPrint() encodes the header before it looks at the path, so
 * the header is set on every return, and the result of the read decides which other fields are
 * filled. A file with bytes goes through directPrintDoubt(), whose answer is stored and does not
 * stop the print. wire() joins the two parts.
 */
#include "images/direct_print.h"

#include "images/bmp_headers.h"
#include "images/bounded_file_reader.h"
#include "protocol/command_encoder.h"
#include "protocol/translatable_text.h"

#include <filesystem>

namespace velno {

Bytes DirectPrint::wire() const {
    Bytes out = header;
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// The tests run from the signature to the compression and the first that fails gives the reason: a
// compressed file of 24 bits per pixel is told by its 24 bits.
std::optional<std::string> directPrintDoubt(std::span<const std::uint8_t> file) {
    // The size comes first so that neither byte is read from a shorter span.
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M')
        return coreText("Files", QT_TRANSLATE_NOOP("Files", "not a BMP file (it does not begin "
                                                            "with \"BM\"): the module will not "
                                                            "draw it"));
    const auto picture = readBmpPictureHeader(file);
    if (!picture)
        return coreText("Files", QT_TRANSLATE_NOOP("Files", "a BMP file without a picture header "
                                                            "the module reads: the module will "
                                                            "not draw it"));
    if (picture->bitCount != 1)
        return coreText("Files",
                        QT_TRANSLATE_NOOP("Files", "{bits} bits per pixel: the module will not "
                                                   "draw it"),
                        {{"bits", std::to_string(picture->bitCount)}});
    if (picture->compression != 0)
        return coreText("Files", QT_TRANSLATE_NOOP("Files", "a compressed BMP file: the module "
                                                            "will not draw it"));
    return std::nullopt;
}

DirectPrint directPrint(const std::string& path, std::uint16_t x, std::uint16_t y,
                        std::uint8_t layer) {
    DirectPrint print;
    print.header = cmd::bmpDirectPrintHeader(x, y, layer);
    if (path.empty())
        return print;
    auto read = readBoundedFile(path, kDirectPrintFile);
    if (auto* bytes = std::get_if<Bytes>(&read)) {
        print.file = std::move(*bytes);
        // An empty file would fail the "BM" test, so it is not examined and leaves the doubt
        // empty.
        if (!print.file.empty())
            print.doubt = directPrintDoubt(print.file).value_or(std::string());
        return print;
    }
    const FileReadFailure& failed = std::get<FileReadFailure>(read);
    print.detail = failed.reason;
    switch (failed.refusal) {
    case FileRefusal::NoFile:
        break; // read as an empty file: the header alone
    case FileRefusal::NotRegular:
    case FileRefusal::TooLarge:
        print.refusal = UserMessage{path + ": " + failed.reason, kErrorTitle};
        break;
    default:
        print.message = fileOpenError(path);
        break;
    }
    return print;
}

} // namespace velno
