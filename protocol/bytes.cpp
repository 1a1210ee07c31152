/*
 * Renders bytes as upper-case hex text, spaced for whole buffers or escaped for a single byte,
 * through one shared digit helper.
 */
#include "protocol/bytes.h"

namespace velno {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendHexDigits(std::string& out, std::uint8_t byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

} // namespace

std::string toHex(const Bytes& bytes) {
    std::string out;
    // Two digits and a blank per byte; the first byte has no blank, so one character stays spare.
    out.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ' ';
        appendHexDigits(out, bytes[i]);
    }
    return out;
}

std::string hexEscape(std::uint8_t byte) {
    std::string out = "\\x";
    appendHexDigits(out, byte);
    return out;
}

} // namespace velno
