#pragma once

#include "images/user_message.h"
#include "protocol/bytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velno {

// "BMP Direct Print": ESC "BD", X and Y low byte first, the layer, then every byte of the
// chosen file from its "B" to its last byte, unchanged and without terminator. The file is not
// looked into: a file that is not a BMP is sent all the same.
struct DirectPrint {
    Bytes header; // the 8 bytes in front of the file
    Bytes file;   // the file's bytes
    // "File Open Error :" + path when an existing file could not be read. The header is sent
    // before the file is opened, so it still goes out; no file byte follows.
    std::optional<UserMessage> message;

    Bytes wire() const; // header followed by file
};

// An empty path, or one that names no file, gives the header alone (no file is created).
DirectPrint directPrint(const std::string& path, std::uint16_t x, std::uint16_t y,
                        std::uint8_t layer);

} // namespace velno
