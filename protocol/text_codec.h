#pragma once

#include "protocol/bytes.h"

#include <string>
#include <string_view>

namespace velno {

// Text payloads travel in the Korean ANSI code page 949 (Unified Hangul Code): one byte per
// ASCII character, two per Hangul syllable.
struct EncodedText {
    Bytes bytes;
    int unmappable = 0; // characters the code page cannot hold; each was sent as '?'
    bool ok() const { return unmappable == 0; }
};

// UTF-8 text to code page 949. Invalid UTF-8 sequences count as unmappable.
EncodedText encodeCp949(std::string_view utf8);

// Code page 949 bytes to UTF-8. A byte pair the code page does not define becomes U+FFFD.
std::string decodeCp949(const Bytes& bytes);

// Multi-line field text to its wire form: every line break becomes CR LF.
std::string withCrLf(std::string_view text);

} // namespace velno
