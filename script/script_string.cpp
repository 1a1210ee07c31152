/*
 * Turns the text between a script string's quotes into the bytes to send. One loop alternates
 * between decoding a single backslash escape and converting a whole run of plain characters up to
 * the next backslash, both appending to the same output. A byte index and a message column advance
 * side by side; they drift apart once a character takes more than one UTF-8 byte. The first fault
 * returns a LineError at its column, and the bytes gathered so far are dropped.
 */
#include "script/script_string.h"

#include "protocol/bytes.h"
#include "protocol/text_codec.h"
#include "protocol/translatable_text.h"

#include <cstdint>

namespace velno::script_parse {

std::variant<Bytes, LineError> stringBytes(std::string_view text, int column) {
    Bytes out;
    size_t i = 0;
    int at = column;
    while (i < text.size()) {
        if (text[i] == '\\') {
            // A backslash that ends the text gives '\0' here, which matches no case and so ends in
            // the error of the default branch.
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
                // \x1B has high 1 and low 11, which gives 27. The byte skips the code page
                // conversion, so any value from 0 to 255 can be written this way.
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
            // Leaving on length 0 also keeps the loop from standing still on a malformed byte.
            if (length == 0)
                return LineError{
                    at, coreText("Script", QT_TRANSLATE_NOOP("Script", "expected UTF-8 text"))};
            ascii = ascii && length == 1;
            i += length;
            // One column per character, whatever its length: a three-byte character followed by
            // "a" moves i by 4 and the column by 2.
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
        // The run failed as a whole, so its characters are tried one at a time. With a run that
        // starts at column 5 and a third character that fails, the error names column 7.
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
