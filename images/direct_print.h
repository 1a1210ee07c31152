#pragma once

#include "images/user_message.h"
#include "protocol/bytes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velno {

// "BMP Direct Print": ESC "BD", X and Y low byte first, the layer, then every byte of the
// chosen file from its "B" to its last byte, unchanged and without terminator.
//
// The file is read through the bounded reader (images/bounded_file_reader.h): only a regular
// file of at most kDirectPrintMaxBytes is read. It is sent exactly as it is; whether it is a
// one-bit BMP the module can draw is told in `doubt`, for the caller to ask before sending.
struct DirectPrint {
    Bytes header; // the 8 bytes in front of the file
    Bytes file;   // the file's bytes
    // "File Open Error :" + path when an existing file could not be opened (a folder, a link, no
    // permission). The header is sent before the file is opened, so it still goes out; no file
    // byte follows. `detail` says why.
    std::optional<UserMessage> message;
    // A FIFO, a device, a socket or a file over the limit: refused before anything is sent,
    // naming the file, the reason and the limit.
    std::optional<UserMessage> refusal;
    std::string detail;
    // Why the module will not draw the file ("24 bits per pixel: the module will not draw it");
    // empty for a one-bit BMP and for an empty file.
    std::string doubt;

    Bytes wire() const; // header followed by file
};

// An empty path, or one that names no file, gives the header alone (no file is created).
DirectPrint directPrint(const std::string& path, std::uint16_t x, std::uint16_t y,
                        std::uint8_t layer);

// Why a file is not a one-bit BMP the module draws, or nothing when it is one.
std::optional<std::string> directPrintDoubt(std::span<const std::uint8_t> file);

} // namespace velno
