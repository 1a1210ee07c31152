#pragma once

#include "protocol/bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace velno {

// Raw bytes as an operator types them, read the same way by the traffic monitor's "Send bytes"
// line, the script step `bytes` and `velno send-bytes`. The entry is a row of words, each one
// either hex or text in double quotes, in any mix:
//
//   1B 43 4C 00         hex: two digits a byte, blanks between bytes optional ("1B434C00")
//   "AT\r\n"            text in double quotes, read as a script's strings are: characters in
//                       code page 949 as PRINT sends them, UTF-8 only; \xHH is the byte HH
//                       unchanged, \r \n \t the control characters, \\ and \" themselves
//   1B "PR" "한" 00     both
//
// Any other word (4G, 0x1B, -1, #) is refused with its column and nothing is to be sent: an entry
// either goes out as typed or not at all.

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
