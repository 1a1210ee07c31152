#include "protocol/text_codec.h"

#include "protocol/utf8.h"

#include <iconv.h>

#include <cerrno>

namespace velno {

namespace {

// A converter for the lifetime of one call; iconv descriptors are not thread-safe to share.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

    // Converts one unit; returns false when the input at `in` cannot be converted.
    bool step(char*& in, size_t& inLeft, std::string& out) {
        char buffer[64];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        return rc != static_cast<size_t>(-1) || errno == E2BIG;
    }

private:
    iconv_t cd_;
};

// The bytes one bad character takes: its first byte and the continuation bytes after it, at
// most three, so that the character costs one '?' and the byte after it is read afresh.
size_t badSequenceLength(std::string_view text) {
    size_t length = 1;
    while (length < 4 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

} // namespace

EncodedText encodeCp949(std::string_view utf8) {
    EncodedText result;
    Converter converter("CP949", "UTF-8");
    if (!converter.valid()) {
        // No converter on this system: ASCII still goes through unchanged.
        for (unsigned char c : utf8) {
            if (c < 0x80) {
                result.bytes.push_back(c);
            } else if ((c & 0xC0) != 0x80) {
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
        std::string unit(utf8.substr(pos, length));
        char* in = unit.data();
        size_t inLeft = unit.size();
        std::string converted;
        if (converter.step(in, inLeft, converted) && inLeft == 0) {
            out += converted;
        } else {
            out.push_back('?');
            ++result.unmappable;
            converter.reset();
        }
        pos += length;
    }
    result.bytes.assign(out.begin(), out.end());
    return result;
}

std::string decodeCp949(const Bytes& bytes) {
    std::string out;
    Converter converter("UTF-8", "CP949");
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
        const size_t length = pos + 1 < bytes.size() ? 2 : 1;
        std::string unit(bytes.begin() + static_cast<long>(pos),
                         bytes.begin() + static_cast<long>(pos + length));
        char* in = unit.data();
        size_t inLeft = unit.size();
        std::string converted;
        if (converter.step(in, inLeft, converted) && inLeft == 0) {
            out += converted;
            pos += length;
        } else {
            converter.reset();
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
