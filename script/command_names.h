#pragma once

#include "protocol/command_index.h"
#include "script/script_lexer.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// A command named in a script: by its caption, its two-letter code, or PRINT.
namespace velno::script_parse {

// The command `wanted` (lower case, words joined by one blank) names; nullptr for none.
const CommandEntry* findByName(const std::string& wanted);
// The most words any name of a command has ("Print on Text layer (PRINT)"): a run of more
// words names nothing, so no longer run is ever tried.
size_t longestNameWords();
// The other names captions are known by ("Line style" beside the caption "Line sytle").
std::vector<std::string_view> commandAliases();
// The other name of the command, empty for none.
std::string_view aliasOf(CommandId id);
// The longest run of leading tokens that names a command; 0 when none does.
size_t matchName(std::span<const Token> tokens, const CommandEntry*& found);

} // namespace velno::script_parse
