#pragma once

#include "protocol/bytes.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace velno {

// What an image record needs from one BMP file. The pixel array travels unchanged: rows,
// padding, bit order and bit values reach the module exactly as the file stores them.
struct MonoBmp {
    std::array<std::uint8_t, 2> Width{};  // file bytes 18, 19 (low 16 bits of the width)
    std::array<std::uint8_t, 2> Height{}; // file bytes 22, 23 (low 16 bits, negative kept)
    std::int32_t PixelLength = 0;         // declared file size - pixel offset
    Bytes Pixels;                         // pixel offset .. end of the file

    bool operator==(const MonoBmp&) const = default;
};

// Fewer than two bytes, or the first two are not "BM". A path that names no file is read as
// an empty file and lands here too.
struct NotBmp {
    bool operator==(const NotBmp&) const = default;
};

// The file exists but could not be opened for reading.
struct CannotOpen {
    std::string reason; // what the system said, for logs and the command line
    bool operator==(const CannotOpen&) const = default;
};

// A file that begins with "BM" but lies outside what an image record can hold soundly: the
// header arithmetic would give a wrong record length or break the record chain. It is refused
// and adds no record. `reason` names the file and what is wrong with it.
struct OutOfRange {
    std::string reason;
    bool operator==(const OutOfRange&) const = default;
};

using BmpReadResult = std::variant<MonoBmp, NotBmp, CannotOpen, OutOfRange>;

// Limits of the reader. Inside them the declared size, the pixel offset and the width fit in
// the 16-bit arithmetic of the record chain.
inline constexpr std::uint32_t kBmpMaxFileSize = 32767;
inline constexpr std::uint32_t kBmpMinPixelOffset = 26;
inline constexpr std::uint32_t kBmpMaxPixelOffset = 255;
inline constexpr std::uint32_t kBmpMaxWidth = 32767;
inline constexpr std::size_t kBmpHeaderBytes = 26;

// The first bytes of a file and its real length. A file longer than the reader's range only
// needs its first kBmpMaxFileSize + 1 bytes to be judged, so a huge file is never loaded.
struct FileHead {
    Bytes bytes;              // the file's first bytes: all of them up to the read limit
    std::uint64_t length = 0; // the file's real length
};

using FileHeadResult = std::variant<FileHead, CannotOpen>;

// Reads at most `limit` bytes from the front of `path`. A path that names no file gives an
// empty head (nothing is created); a file that exists but cannot be read gives CannotOpen.
FileHeadResult readFileHead(const std::filesystem::path& path,
                            std::size_t limit = kBmpMaxFileSize + 1);

// The fields of a MonoBmp with the pixels left in the bytes they were read from; valid as long
// as those bytes are. Saves a copy where the pixels go straight into an image record.
struct MonoBmpView {
    std::array<std::uint8_t, 2> Width{};
    std::array<std::uint8_t, 2> Height{};
    std::int32_t PixelLength = 0;
    std::span<const std::uint8_t> Pixels;
};

using BmpViewResult = std::variant<MonoBmpView, NotBmp, OutOfRange>;

BmpViewResult ReadMonoBmpView(const FileHead& head, std::string_view name);

// Reads one file. `name` is used in the reason of an OutOfRange result.
BmpReadResult ReadMonoBmp(const std::filesystem::path& path);
// The same from bytes in memory: the whole file.
BmpReadResult ReadMonoBmp(std::span<const std::uint8_t> file, std::string_view name);
// The same from a file's head and real length (see FileHead).
BmpReadResult ReadMonoBmp(const FileHead& head, std::string_view name);

} // namespace velno
