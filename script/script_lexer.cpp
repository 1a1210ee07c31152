#include "script/script_lexer.h"

#include "protocol/translatable_text.h"
#include "protocol/utf8.h"

namespace velno::script_parse {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

namespace {

char foldedChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string lower(std::string_view text) {
    std::string out;
    appendLower(out, text);
    return out;
}

void appendLower(std::string& out, std::string_view text) {
    const size_t at = out.size();
    out.append(text);
    for (size_t i = at; i < out.size(); ++i)
        out[i] = foldedChar(out[i]);
}

bool equalsFolded(std::string_view text, std::string_view folded) {
    if (text.size() != folded.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (foldedChar(text[i]) != folded[i])
            return false;
    return true;
}

// Column (1-based, in characters) of the byte at `offset`.
int columnAt(std::string_view line, size_t offset) {
    int column = 1;
    // Bytes of the form 10xxxxxx continue a character and add nothing: in "é x" the x is at byte 3
    // but in column 3, not 4.
    for (size_t i = 0; i < offset && i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            ++column;
    return column;
}

// Length of the UTF-8 sequence that starts at `text[0]`, 0 when it is not valid UTF-8.
size_t utf8Length(std::string_view text) {
    char32_t codePoint = 0;
    return readUtf8(text, codePoint);
}

size_t closingQuote(std::string_view text, size_t open) {
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i;
    }
    return std::string_view::npos;
}

std::string blankAfterStringMessage() {
    return coreText("Script", QT_TRANSLATE_NOOP("Script", "expected a blank after the string"));
}

std::string unclosedStringMessage() {
    return coreText(
        "Script",
        QT_TRANSLATE_NOOP("Script", "expected the closing \" of the string that begins here"));
}

namespace {

// Columns of byte offsets met in increasing order, counted on from the last one asked for, so
// that a line is walked once however many tokens it has.
class ColumnCounter {
public:
    explicit ColumnCounter(std::string_view line) : line_(line) {}
    int at(size_t offset) {
        // An offset behind the last one starts the count again from the beginning of the line.
        if (offset < offset_) {
            offset_ = 0;
            column_ = 1;
        }
        for (; offset_ < offset && offset_ < line_.size(); ++offset_)
            if ((static_cast<unsigned char>(line_[offset_]) & 0xC0) != 0x80)
                ++column_;
        return column_;
    }

private:
    std::string_view line_;
    size_t offset_ = 0;
    int column_ = 1;
};

} // namespace

std::optional<LineError> tokenize(std::string_view line, std::vector<Token>& tokens) {
    tokens.clear();
    ColumnCounter counter(line);
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (isBlank(c)) {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const size_t open = i;
            i = closingQuote(line, open);
            if (i == std::string_view::npos)
                return LineError{counter.at(open), unclosedStringMessage()};
            tokens.push_back({line.substr(open + 1, i - open - 1), counter.at(open), true});
            ++i;
            if (i < line.size() && !isBlank(line[i]) && line[i] != '#')
                return LineError{counter.at(i), blankAfterStringMessage()};
        } else {
            const size_t start = i;
            while (i < line.size() && !isBlank(line[i]) && line[i] != '#' && line[i] != '"')
                ++i;
            tokens.push_back({line.substr(start, i - start), counter.at(start), false});
        }
    }
    return std::nullopt;
}

} // namespace velno::script_parse
