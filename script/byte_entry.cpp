/*
 * Reads an entry typed as hex or as text into the bytes it stands for, or into an error with a
 * message and a column. parseByteEntry splits the entry at blanks and chooses the form: a leading
 * double quote means quoted text, hex in every word means hex, and anything else is unquoted text.
 * The helpers work with byte offsets into the same entry, and failed() turns an offset into a
 * character column. The first error ends the reading, and no bytes are returned with it.
 */
#include "script/byte_entry.h"

#include "protocol/bytes.h"
#include "protocol/text_codec.h"
#include "protocol/translatable_text.h"

#include <vector>

namespace velno {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Column (1-based, in characters) of the byte at `offset`.
int columnAt(std::string_view text, size_t offset) {
    int column = 1;
    // Continuation bytes do not count: with a three-byte syllable and a blank in front, offset 4
    // is column 3.
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (!isContinuation(text[i]))
            ++column;
    return column;
}

// The digits of a hex word, without its 0x; nothing when the word is not hex.
std::optional<std::string_view> hexDigits(std::string_view word) {
    // The prefix goes only when something follows it: 0x1B becomes 1B, while a bare 0x keeps its x
    // and fails the digit test.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        word.remove_prefix(2);
    if (word.empty())
        return std::nullopt;
    for (char c : word)
        if (hexDigitValue(c) < 0)
            return std::nullopt;
    return word;
}

// `text` points into the entry, so a Word must not outlive the characters it was split from.
struct Word {
    std::string_view text;
    size_t offset;
};

std::vector<Word> words(std::string_view entry) {
    std::vector<Word> out;
    size_t i = 0;
    while (i < entry.size()) {
        if (isBlank(entry[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < entry.size() && !isBlank(entry[i]))
            ++i;
        out.push_back({entry.substr(start, i - start), start});
    }
    return out;
}

ByteEntry failed(std::string_view entry, size_t offset, std::string message) {
    return {{}, ByteEntryError{columnAt(entry, offset), std::move(message)}};
}

ByteEntry readHex(std::string_view entry, const std::vector<Word>& list) {
    ByteEntry out;
    for (const Word& word : list) {
        // Dereferenced without a test: parseByteEntry calls this only after hexDigits has accepted
        // every word.
        const std::string_view digits = *hexDigits(word.text);
        if (digits.size() % 2 != 0)
            return failed(entry, word.offset,
                          coreText("Script",
                                   QT_TRANSLATE_NOOP("Script", "'{word}' has an odd number of hex "
                                                               "digits; a byte takes two (for "
                                                               "text, put it in double quotes)"),
                                   {{"word", std::string(word.text)}}));
        // A word may hold several bytes: 1B43 gives 1B and 43.
        for (size_t i = 0; i < digits.size(); i += 2)
            out.bytes.push_back(static_cast<std::uint8_t>(hexDigitValue(digits[i]) * 16 +
                                                          hexDigitValue(digits[i + 1])));
    }
    return out;
}

// Text from `begin` to `end` of the entry, escapes read.
ByteEntry readText(std::string_view entry, size_t begin, size_t end, bool quoted) {
    ByteEntry out;
    size_t i = begin;
    while (i < end) {
        const char c = entry[i];
        if (c == '\\') {
            // A backslash at the end has no next character; the '\0' falls to the default case and
            // is reported there.
            const char next = i + 1 < end ? entry[i + 1] : '\0';
            switch (next) {
            case 'r':
                out.bytes.push_back(13);
                break;
            case 'n':
                out.bytes.push_back(10);
                break;
            case 't':
                out.bytes.push_back(9);
                break;
            case '\\':
            case '"':
                out.bytes.push_back(static_cast<std::uint8_t>(next));
                break;
            case 'x': {
                const int high = i + 2 < end ? hexDigitValue(entry[i + 2]) : -1;
                const int low = i + 3 < end ? hexDigitValue(entry[i + 3]) : -1;
                if (high < 0 || low < 0)
                    return failed(
                        entry, i,
                        coreText("Script",
                                 QT_TRANSLATE_NOOP("Script", "expected two hex digits after \\x")));
                out.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
                // \x1B takes four characters and gives 1 * 16 + 11 = 27. The continue skips the
                // step of two that the other escapes take.
                i += 4;
                continue;
            }
            default:
                return failed(
                    entry, i,
                    coreText("Script",
                             QT_TRANSLATE_NOOP(
                                 "Script", "expected \\xHH, \\r, \\n, \\t, \\\\ or \\\" after the "
                                           "backslash")));
            }
            i += 2;
            continue;
        }
        if (quoted && c == '"')
            return failed(
                entry, i,
                coreText("Script",
                         QT_TRANSLATE_NOOP("Script", "a quote inside the text is written \\\"")));
        if (static_cast<unsigned char>(c) < 0x80) {
            out.bytes.push_back(static_cast<std::uint8_t>(c));
            ++i;
            continue;
        }
        // One character outside ASCII, in the module's code page.
        size_t length = 1;
        while (i + length < end && isContinuation(entry[i + length]))
            ++length;
        const EncodedText encoded = encodeCp949(entry.substr(i, length));
        // The encoder's '?' is refused here instead of being passed on. The empty test catches a
        // stray continuation byte when the system has no converter, since encodeCp949 then skips
        // it without counting it.
        if (!encoded.ok() || encoded.bytes.empty())
            return failed(
                entry, i,
                coreText(
                    "Script",
                    QT_TRANSLATE_NOOP(
                        "Script", "expected a character of code page 949, or \\xHH for a byte")));
        out.bytes.insert(out.bytes.end(), encoded.bytes.begin(), encoded.bytes.end());
        i += length;
    }
    return out;
}

} // namespace

ByteEntry parseByteEntry(std::string_view entry) {
    const std::vector<Word> list = words(entry);
    if (list.empty())
        return {{},
                ByteEntryError{
                    1, coreText("Script",
                                QT_TRANSLATE_NOOP(
                                    "Script",
                                    "expected bytes: hex such as 1B 43 4C 00, or text such as "
                                    "\"AT\\r\\n\""))}};
    const Word& first = list.front();
    if (first.text.front() == '"') {
        size_t close = std::string_view::npos;
        // The scan covers the whole entry and not just the first word, since quoted text may
        // contain blanks. The character after a backslash is stepped over, so \" does not close
        // the text.
        for (size_t i = first.offset + 1; i < entry.size(); ++i) {
            if (entry[i] == '\\') {
                ++i;
            } else if (entry[i] == '"') {
                close = i;
                break;
            }
        }
        if (close == std::string_view::npos)
            return failed(
                entry, first.offset,
                coreText("Script",
                         QT_TRANSLATE_NOOP(
                             "Script", "expected the closing \" of the text that begins here")));
        for (size_t i = close + 1; i < entry.size(); ++i)
            if (!isBlank(entry[i]))
                return failed(
                    entry, i,
                    coreText("Script",
                             QT_TRANSLATE_NOOP(
                                 "Script", "expected the end of the entry after the closing \"")));
        return readText(entry, first.offset + 1, close, true);
    }
    // One word that is not hex makes the whole entry text: AT 1 becomes four bytes, its blank
    // included. BAD is all hex digits, so it is refused for its odd count unless it is quoted.
    bool hex = true;
    for (const Word& word : list)
        hex = hex && hexDigits(word.text).has_value();
    if (hex)
        return readHex(entry, list);
    // The range is the whole entry and not the words found in it, so blanks at either end become
    // bytes as well.
    return readText(entry, 0, entry.size(), false);
}

std::string byteEntryText(const Bytes& bytes) {
    return toHex(bytes);
}

} // namespace velno
