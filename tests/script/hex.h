/*
 * Lets tests spell packets as hex text, read two digits at a time with spaces between pairs
 * optional.
 */
#pragma once

#include "protocol/bytes.h"

#include <cstdlib>
#include <string>

namespace velno::testing {

// "1B 43 4C 00" as bytes.
inline Bytes hex(const std::string& text) {
    Bytes out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(
            static_cast<std::uint8_t>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
        // For "1B 43", i goes 0, 2, 3, 5.
        i += 2;
    }
    return out;
}

} // namespace velno::testing
