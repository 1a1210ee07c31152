#pragma once

#include <string_view>

namespace velno {

// How wide characters stand: on the module's screen, in cells of the font, and in a terminal,
// in columns. Hangul, CJK ideographs and full-width forms take two narrow cells or columns.
bool isWideCharacter(char32_t codePoint);

// The columns a terminal gives UTF-8 text: two for a wide character, none for the vowels and
// final consonants that join a leading Hangul consonant and for combining marks, one for every
// other character and for every byte that starts no valid sequence.
int displayWidth(std::string_view utf8);

} // namespace velno
