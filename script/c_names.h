#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velno {

// The keywords of C99.
bool isCKeyword(std::string_view name);

// Why `name` cannot be the name of what an exported C file defines at file scope with external
// linkage (in the operator's language), nothing when it can: not an identifier, a keyword, a
// name reserved to the C implementation (_ at the start), one of the firmware library
// (velno_..., VELNO_...), main, or a name the C standard library declares or keeps for itself
// (size_t, uint8_t, NULL, printf, strlen, INT8_MAX, ...), velno.h including <stddef.h> and
// <stdint.h>.
std::optional<std::string> cNameRefusal(std::string_view name);

} // namespace velno
