#pragma once

#include "protocol/bytes.h"
#include "script/script_lexer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace velno::script_parse {

// The escapes of a string, read the same way wherever a string is written (script arguments,
// typed bytes, paths): \" a quote, \\ a backslash, \r \n \t the control characters, \xHH the byte
// HH unchanged.
struct Escape {
    std::uint8_t byte = 0;
    size_t length = 0; // characters the escape takes, its backslash included
};
// The escape whose backslash is `text[at]`, or why it is not one.
std::variant<Escape, std::string> readEscape(std::string_view text, size_t at);

// The bytes of a string argument: its characters in code page 949, escapes as above; text that
// is not UTF-8 is refused. `column` is that of the string's first character.
std::variant<Bytes, LineError> stringBytes(std::string_view text, int column);

} // namespace velno::script_parse
