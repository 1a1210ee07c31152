#pragma once

#include "protocol/bytes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velno::testing {

// Bytes written out the way tests and logs show them: two hex digits a byte, in either case,
// with any blanks between bytes ("1B 43 4C 00", "1b434c00"). A stray character or a lone digit
// throws, so that a mistyped fixture fails loudly instead of sending other bytes.
inline Bytes hex(std::string_view text) {
    const auto digit = [&](char c) -> unsigned {
        if (c >= '0' && c <= '9')
            return unsigned(c - '0');
        if (c >= 'A' && c <= 'F')
            return unsigned(c - 'A' + 10);
        if (c >= 'a' && c <= 'f')
            return unsigned(c - 'a' + 10);
        throw std::invalid_argument("not a hex byte string: " + std::string(text));
    };
    Bytes out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\n' || text[i] == '\t') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            throw std::invalid_argument("odd number of hex digits: " + std::string(text));
        out.push_back(std::uint8_t(digit(text[i]) << 4 | digit(text[i + 1])));
        i += 2;
    }
    return out;
}

} // namespace velno::testing
