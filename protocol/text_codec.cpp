/*
 * Converts text between UTF-8 and code page 949 and normalises line breaks. Both directions create
 * their own converter for the call, pass ASCII bytes straight through and hand the converter one
 * character at a time, so a failure costs that character and the loop goes on. Encoding counts its
 * '?' replacements in the result, while decoding marks a failure only by U+FFFD in the text.
 */
#include "protocol/text_codec.h"

#include "protocol/cp949_converter.h"
#include "protocol/utf8.h"

#include <algorithm>

namespace velno {

namespace {

// The bytes one bad character takes: its first byte and the continuation bytes after it, at
// most three, so that the character costs one '?' and the byte after it is read afresh.
size_t badSequenceLength(std::string_view text) {
    size_t length = 1;
    // The size test comes before the read, so a sequence cut off at the end of the text stops
    // there. For E2 82 41 the length is 2, and the 41 is then encoded as 'A'.
    while (length < 4 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

} // namespace

EncodedText encodeCp949(std::string_view utf8) {
    EncodedText result;
    Cp949Converter converter(Cp949Converter::Direction::FromUtf8);
    if (!converter.valid()) {
        // No converter on this system: ASCII still goes through unchanged.
        for (unsigned char c : utf8) {
            if (c < 0x80) {
                result.bytes.push_back(c);
            } else if ((c & 0xC0) != 0x80) {
                // Continuation bytes add nothing here, so a three-byte character yields one '?'
                // and a count of one.
                result.bytes.push_back('?');
                ++result.unmappable;
            }
        }
        return result;
    }
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++pos;
            continue;
        }
        // Convert one character at a time so that one bad character costs one '?'.
        char32_t codePoint = 0;
        const size_t length = readUtf8(utf8.substr(pos), codePoint);
        if (length == 0) {
            out.push_back('?');
            ++result.unmappable;
            pos += badSequenceLength(utf8.substr(pos));
            continue;
        }
        if (const auto converted = converter.convert(utf8.substr(pos, length))) {
            out += *converted;
        } else {
            out.push_back('?');
            ++result.unmappable;
        }
        pos += length;
    }
    result.bytes.assign(out.begin(), out.end());
    return result;
}

std::string decodeCp949(const Bytes& bytes) {
    std::string out;
    Cp949Converter converter(Cp949Converter::Direction::ToUtf8);
    size_t pos = 0;
    while (pos < bytes.size()) {
        const std::uint8_t lead = bytes[pos];
        if (lead < 0x80 || !converter.valid()) {
            if (lead < 0x80)
                out.push_back(static_cast<char>(lead));
            else
                out += "\xEF\xBF\xBD";
            ++pos;
            continue;
        }
        // Two bytes are tried whenever a second one exists. If the pair fails, only the first is
        // given up, so an ASCII byte after a bad lead is still shown as itself.
        const size_t length = pos + 1 < bytes.size() ? 2 : 1;
        const std::string_view unit(reinterpret_cast<const char*>(bytes.data()) + pos, length);
        if (const auto converted = converter.convert(unit)) {
            out += *converted;
            pos += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++pos;
        }
    }
    return out;
}

std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR takes a directly following LF with it, so text that already has CR LF comes out
        // unchanged and not with doubled breaks.
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace velno
