/*
 * Turns one typed line of hex words and quoted text into bytes, or into an error with a column.
 * parseByteEntry() walks the entry once from left to right, appending to a single ByteEntry, and
 * hands quoted parts to the script parser's helpers. The first problem ends the walk through
 * failed(), which returns a fresh entry, so bytes gathered before it are dropped.
 */
#include "script/byte_entry.h"

#include "protocol/bytes.h"
#include "protocol/translatable_text.h"
#include "script/script_lexer.h"
#include "script/script_string.h"

#include <variant>

namespace velno {

namespace {

using script_parse::columnAt;
using script_parse::isBlank;

bool allHex(std::string_view word) {
    for (char c : word)
        if (hexDigitValue(c) < 0)
            return false;
    // An empty word is not hex; the loop alone would let it through.
    return !word.empty();
}

ByteEntry failed(int column, std::string message) {
    return {{}, ByteEntryError{column, std::move(message)}};
}

// Why a word that is not a run of hex digits two a byte is refused.
std::string refusal(std::string_view word) {
    // parseByteEntry() comes here only with a word that is not hex or has an odd length, so an
    // all-hex word must be odd, as 1B4 is.
    if (allHex(word))
        return coreText("Script",
                        QT_TRANSLATE_NOOP("Script", "'{word}' has an odd number of hex digits; a "
                                                    "byte takes two (for text, put it in double "
                                                    "quotes)"),
                        {{"word", std::string(word)}});
    // More than two characters are required so that digits are left to suggest: 0x1B offers 1B,
    // while a bare 0x gets the general message.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X') &&
        allHex(word.substr(2)))
        return coreText("Script",
                        QT_TRANSLATE_NOOP("Script", "'{word}' is not hex bytes: write the digits "
                                                    "alone, two a byte ({digits})"),
                        {{"word", std::string(word)}, {"digits", std::string(word.substr(2))}});
    return coreText("Script",
                    QT_TRANSLATE_NOOP("Script", "'{word}' is neither hex nor text: expected hex "
                                                "digits, two a byte, or text in double quotes"),
                    {{"word", std::string(word)}});
}

} // namespace

ByteEntry parseByteEntry(std::string_view entry) {
    ByteEntry out;
    bool any = false;
    size_t i = 0;
    while (i < entry.size()) {
        if (isBlank(entry[i])) {
            ++i;
            continue;
        }
        any = true;
        if (entry[i] == '"') {
            const size_t open = i;
            const size_t close = script_parse::closingQuote(entry, open);
            if (close == std::string_view::npos)
                return failed(columnAt(entry, open), script_parse::unclosedStringMessage());
            auto text = script_parse::stringBytes(entry.substr(open + 1, close - open - 1),
                                                  columnAt(entry, open) + 1);
            if (auto* error = std::get_if<script_parse::LineError>(&text))
                return failed(error->column, std::move(error->message));
            const Bytes& bytes = std::get<Bytes>(text);
            out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.end());
            // A closing quote must end the word: "PR"1B is refused at column 5. The other way
            // round, 1B"PR" passes, since a quote also ends a hex word.
            i = close + 1;
            if (i < entry.size() && !isBlank(entry[i]))
                return failed(columnAt(entry, i), script_parse::blankAfterStringMessage());
            continue;
        }
        const size_t start = i;
        while (i < entry.size() && !isBlank(entry[i]) && entry[i] != '"')
            ++i;
        const std::string_view word = entry.substr(start, i - start);
        if (!allHex(word) || word.size() % 2 != 0)
            return failed(columnAt(entry, start), refusal(word));
        // The even length checked above keeps k + 1 inside the word; 1B gives 1 * 16 + 11 = 27.
        for (size_t k = 0; k < word.size(); k += 2)
            out.bytes.push_back(static_cast<std::uint8_t>(hexDigitValue(word[k]) * 16 +
                                                          hexDigitValue(word[k + 1])));
    }
    // This tells that a word was seen, not that bytes came of it: an entry of blanks is refused
    // here, an empty pair of quotes is not.
    if (!any)
        return failed(1, coreText("Script", QT_TRANSLATE_NOOP(
                                                "Script", "expected bytes: hex such as 1B 43 4C "
                                                          "00, or text such as \"AT\\r\\n\"")));
    return out;
}

std::string byteEntryText(const Bytes& bytes) {
    return toHex(bytes);
}

} // namespace velno
