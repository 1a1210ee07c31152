#include "script/script_string.h"

#include "protocol/bytes.h"
#include "protocol/text_codec.h"
#include "protocol/translatable_text.h"

#include <cstdint>

namespace velno::script_parse {

std::variant<Escape, std::string> readEscape(std::string_view text, size_t at) {
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    switch (next) {
    case '"':
    case '\\':
        return Escape{static_cast<std::uint8_t>(next), 2};
    case 'r':
        return Escape{13, 2};
    case 'n':
        return Escape{10, 2};
    case 't':
        return Escape{9, 2};
    case 'x': {
        const int high = at + 2 < text.size() ? hexDigitValue(text[at + 2]) : -1;
        const int low = at + 3 < text.size() ? hexDigitValue(text[at + 3]) : -1;
        if (high < 0 || low < 0)
            return coreText(
                "Script", QT_TRANSLATE_NOOP("Script", "expected two hexadecimal digits after \\x"));
        return Escape{static_cast<std::uint8_t>(high * 16 + low), 4};
    }
    default:
        return coreText(
            "Script", QT_TRANSLATE_NOOP(
                          "Script", "expected \\\" \\\\ \\r \\n \\t or \\xHH after the backslash"));
    }
}

std::variant<Bytes, LineError> stringBytes(std::string_view text, int column) {
    Bytes out;
    size_t i = 0;
    int at = column;
    while (i < text.size()) {
        if (text[i] == '\\') {
            auto escape = readEscape(text, i);
            if (auto* why = std::get_if<std::string>(&escape))
                return LineError{at, std::move(*why)};
            const Escape& read = std::get<Escape>(escape);
            out.push_back(read.byte);
            i += read.length;
            at += static_cast<int>(read.length);
            continue;
        }
        // The run of characters up to the next escape, checked as UTF-8 and converted in one
        // call: ASCII as it is, anything else through the code page's converter.
        const size_t start = i;
        const int startColumn = at;
        bool ascii = true;
        while (i < text.size() && text[i] != '\\') {
            const size_t length = utf8Length(text.substr(i));
            if (length == 0)
                return LineError{
                    at, coreText("Script", QT_TRANSLATE_NOOP("Script", "expected UTF-8 text"))};
            ascii = ascii && length == 1;
            i += length;
            ++at;
        }
        const std::string_view run = text.substr(start, i - start);
        if (ascii) {
            out.insert(out.end(), run.begin(), run.end());
            continue;
        }
        const EncodedText encoded = encodeCp949(run);
        if (encoded.ok()) {
            out.insert(out.end(), encoded.bytes.begin(), encoded.bytes.end());
            continue;
        }
        // Find the character the code page lacks, for its column.
        int column = startColumn;
        for (size_t k = 0; k < run.size(); ++column) {
            const size_t length = utf8Length(run.substr(k));
            if (!encodeCp949(run.substr(k, length)).ok())
                break;
            k += length;
        }
        return LineError{
            column,
            coreText("Script",
                     QT_TRANSLATE_NOOP(
                         "Script", "expected a character of code page 949, or \\xHH for a byte"))};
    }
    return out;
}

} // namespace velno::script_parse
