#include "images/direct_print.h"

#include "protocol/command_encoder.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace velno {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole file, or nothing when it cannot be read.
std::optional<Bytes> readWhole(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return std::nullopt;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    Bytes bytes;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    if (std::ferror(file.get()))
        return std::nullopt;
    return bytes;
}

} // namespace

Bytes DirectPrint::wire() const {
    Bytes out = header;
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

DirectPrint directPrint(const std::string& path, std::uint16_t x, std::uint16_t y,
                        std::uint8_t layer) {
    DirectPrint print;
    print.header = cmd::bmpDirectPrintHeader(x, y, layer);
    if (path.empty())
        return print;
    std::error_code ec;
    if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found)
        return print;
    if (std::optional<Bytes> bytes = readWhole(path))
        print.file = std::move(*bytes);
    else
        print.message = fileOpenError(path);
    return print;
}

} // namespace velno
