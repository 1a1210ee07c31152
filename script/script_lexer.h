#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The script's lexer: a line into its words and quoted strings, with the columns that error
// messages point at.
namespace velno::script_parse {

struct Token {
    std::string_view text; // a quoted token: what stands between the quotes, escapes unread
    int column = 0;        // of the token's first character (of the opening quote when quoted)
    bool quoted = false;
};

// A failure inside one line: the column and what was expected.
struct LineError {
    int column;
    std::string message;
};

bool isBlank(char c);
std::string lower(std::string_view text);
// Appends `text` to `out` with A-Z folded to a-z; nothing else changes.
void appendLower(std::string& out, std::string_view text);
// Whether `text` is `folded` in any case; `folded` is already lower case.
bool equalsFolded(std::string_view text, std::string_view folded);
// Column (1-based, in characters) of the byte at `offset`.
int columnAt(std::string_view line, size_t offset);
// Length of the UTF-8 sequence that starts at `text[0]`, 0 when it is not valid UTF-8.
size_t utf8Length(std::string_view text);
// Offset of the quote that closes the string opened by the quote at `open`, an escaped quote
// skipped; npos when the text ends first.
size_t closingQuote(std::string_view text, size_t open);
// What is said of a string whose closing quote is missing, at the column of its opening one.
std::string unclosedStringMessage();
// What is said of a string followed at once by more than a blank.
std::string blankAfterStringMessage();

// The tokens of one line up to its comment, into `tokens` (cleared first, so that one vector
// serves every line); the failure, if any.
std::optional<LineError> tokenize(std::string_view line, std::vector<Token>& tokens);

} // namespace velno::script_parse
