#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velno {

// UTF-8 as every part of the system reads it: a sequence is valid when it is the shortest form
// of a code point up to U+10FFFF that is not a surrogate. Scripts, file names, the encoder and
// the virtual module all hold to this one rule.

// The length of the valid sequence at the start of `text` and its code point in `codePoint`; 0
// when the first byte does not start one (or `text` is empty).
std::size_t readUtf8(std::string_view text, char32_t& codePoint);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

} // namespace velno
