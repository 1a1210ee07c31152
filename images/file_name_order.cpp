#include "images/file_name_order.h"

#include "images/simple_lowercase_table.h"
#include "protocol/bytes.h"
#include "protocol/utf8.h"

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

} // namespace

std::string fileListKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    while (!name.empty()) {
        char32_t c = 0;
        const std::size_t length = readUtf8(name, c);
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
        const std::size_t length = readUtf8(name, c);
        if (length == 0) {
            out += hexEscape(static_cast<std::uint8_t>(name.front()));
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
                out += hexEscape(static_cast<std::uint8_t>(name[i]));
        } else {
            out.append(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    return out;
}

} // namespace velno
