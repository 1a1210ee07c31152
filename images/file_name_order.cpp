#include "images/file_name_order.h"

#include "images/simple_lowercase_table.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace velno {

namespace {

char32_t lowerCase(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    // The generated table: Unicode's simple one-to-one mapping, every plane.
    const auto* run =
        std::upper_bound(std::begin(fold::kRuns), std::end(fold::kRuns), c,
                         [](char32_t value, const fold::Run& r) { return value < r.first; });
    if (run == std::begin(fold::kRuns))
        return c;
    --run;
    if (c > run->last || (c - run->first) % char32_t(run->step) != 0)
        return c;
    return char32_t(std::int32_t(c) + run->delta);
}

// The length of the valid UTF-8 sequence at the start of `s` and its code point; 0 when the
// first byte does not start one.
std::size_t decodeUtf8(std::string_view s, char32_t& out) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t length;
    char32_t value;
    char32_t least;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, value = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, value = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, value = b0 & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    out = value;
    return length;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void appendHexByte(std::string& out, unsigned char b) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
}

} // namespace

std::string fileListKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    while (!name.empty()) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(name, c);
        if (length == 0) {
            // A stray byte keeps its value: 0x80 and above, after every ASCII character.
            key += name.front();
            name.remove_prefix(1);
            continue;
        }
        // Lower-case forms stay in the same range of UTF-8 lengths only most of the time, so
        // the key is re-encoded rather than patched in place.
        appendUtf8(key, lowerCase(c));
        name.remove_prefix(length);
    }
    return key;
}

bool fileListOrder(std::string_view a, std::string_view b) {
    const std::string ka = fileListKey(a);
    const std::string kb = fileListKey(b);
    return ka != kb ? ka < kb : a < b;
}

std::string escapedFileName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    while (!name.empty()) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(name, c);
        if (length == 0) {
            appendHexByte(out, static_cast<unsigned char>(name.front()));
            name.remove_prefix(1);
            continue;
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // C0 and C1 control characters and DEL, as their bytes.
            for (std::size_t i = 0; i < length; ++i)
                appendHexByte(out, static_cast<unsigned char>(name[i]));
        } else {
            out.append(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    return out;
}

} // namespace velno
