#include "script/script_string.h"

#include "protocol/bytes.h"
#include "protocol/text_codec.h"
#include "protocol/translatable_text.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velno::script_parse {

namespace {

// A run of characters between escapes, checked as UTF-8 already, put at the end of `out`;
// an error when it cannot be, with `column` that of the run's first character.
using RunWriter = std::optional<LineError> (*)(std::string_view run, bool ascii, int column,
                                               Bytes& out);

// The escapes of a string read once for every kind of string: `writeRun` says what its
// characters become.
std::variant<Bytes, LineError> readString(std::string_view text, int column, RunWriter writeRun) {
    Bytes out;
    size_t i = 0;
    int at = column;
    while (i < text.size()) {
        if (text[i] == '\\') {
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            switch (next) {
            case '"':
            case '\\':
                out.push_back(static_cast<std::uint8_t>(next));
                i += 2;
                at += 2;
                continue;
            case 'r':
                out.push_back(13);
                i += 2;
                at += 2;
                continue;
            case 'n':
                out.push_back(10);
                i += 2;
                at += 2;
                continue;
            case 't':
                out.push_back(9);
                i += 2;
                at += 2;
                continue;
            case 'x': {
                const int high = i + 2 < text.size() ? hexDigitValue(text[i + 2]) : -1;
                const int low = i + 3 < text.size() ? hexDigitValue(text[i + 3]) : -1;
                if (high < 0 || low < 0)
                    return LineError{
                        at, coreText("Script",
                                     QT_TRANSLATE_NOOP(
                                         "Script", "expected two hexadecimal digits after \\x"))};
                out.push_back(static_cast<std::uint8_t>(high * 16 + low));
                i += 4;
                at += 4;
                continue;
            }
            default:
                return LineError{
                    at,
                    coreText("Script",
                             QT_TRANSLATE_NOOP(
                                 "Script",
                                 "expected \\\" \\\\ \\r \\n \\t or \\xHH after the backslash"))};
            }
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
        if (auto error = writeRun(text.substr(start, i - start), ascii, startColumn, out))
            return *error;
    }
    return out;
}

// Text for the module: ASCII as it is, anything else through the code page's converter.
std::optional<LineError> codePageRun(std::string_view run, bool ascii, int startColumn,
                                     Bytes& out) {
    if (ascii) {
        out.insert(out.end(), run.begin(), run.end());
        return std::nullopt;
    }
    const EncodedText encoded = encodeCp949(run);
    if (encoded.ok()) {
        out.insert(out.end(), encoded.bytes.begin(), encoded.bytes.end());
        return std::nullopt;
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
                 QT_TRANSLATE_NOOP("Script",
                                   "expected a character of code page 949, or \\xHH for a byte"))};
}

// A name for the file system: the characters stay UTF-8, as the script has them.
std::optional<LineError> utf8Run(std::string_view run, bool, int, Bytes& out) {
    out.insert(out.end(), run.begin(), run.end());
    return std::nullopt;
}

} // namespace

std::variant<Bytes, LineError> stringBytes(std::string_view text, int column) {
    return readString(text, column, codePageRun);
}

std::variant<std::string, LineError> stringText(std::string_view text, int column) {
    auto read = readString(text, column, utf8Run);
    if (auto* error = std::get_if<LineError>(&read))
        return std::move(*error);
    const Bytes& bytes = std::get<Bytes>(read);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace velno::script_parse
