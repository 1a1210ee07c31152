#pragma once

#include "protocol/bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace velno {

// Raw bytes as an operator types them, read the same way by the traffic monitor's "Send bytes"
// line, the script step `bytes` and `velno send-bytes`:
//
//   1B 43 4C 00         hex: every word is hex digits, two a byte ("1B434C00" too); a word may
//                       begin with 0x
//   "AT\r\n"            text in double quotes
//   AT\r\n              text, when a word is not hex
//
// In text, \xHH is the byte HH, \r \n \t the control characters, \\ a backslash and \" a quote;
// characters outside ASCII go out in code page 949, as PRINT sends them.

struct ByteEntryError {
    int column = 0; // 1-based, in characters of the entry
    std::string message;
};

struct ByteEntry {
    Bytes bytes;
    std::optional<ByteEntryError> error; // then `bytes` is empty and nothing is to be sent
    bool ok() const { return !error; }
};

ByteEntry parseByteEntry(std::string_view entry);

// The entry that gives back exactly these bytes, in hex ("1B 43 4C 00").
std::string byteEntryText(const Bytes& bytes);

} // namespace velno
