#include "images/direct_print.h"

#include "images/bmp_headers.h"
#include "images/bounded_file_reader.h"
#include "protocol/command_encoder.h"

#include <filesystem>

namespace velno {

Bytes DirectPrint::wire() const {
    Bytes out = header;
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

std::optional<std::string> directPrintDoubt(std::span<const std::uint8_t> file) {
    constexpr const char* kWillNotDraw = ": the module will not draw it";
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M')
        return std::string("not a BMP file (it does not begin with \"BM\")") + kWillNotDraw;
    const auto picture = readBmpPictureHeader(file);
    if (!picture)
        return std::string("a BMP file without a picture header the module reads") + kWillNotDraw;
    if (picture->bitCount != 1)
        return std::to_string(picture->bitCount) + " bits per pixel" + kWillNotDraw;
    if (picture->compression != 0)
        return std::string("a compressed BMP file") + kWillNotDraw;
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
