#pragma once

#include "protocol/bytes.h"
#include "script/script_lexer.h"

#include <string>
#include <string_view>
#include <variant>

namespace velno::script_parse {

// The bytes of a string argument: its characters in code page 949, escapes as described in
// command_script.h. `column` is that of the string's first character.
std::variant<Bytes, LineError> stringBytes(std::string_view text, int column);
// A string naming a file or folder: the same escapes, the characters kept in UTF-8.
std::variant<std::string, LineError> stringText(std::string_view text, int column);

} // namespace velno::script_parse
