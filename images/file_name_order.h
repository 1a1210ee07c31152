#pragma once

#include <string>
#include <string_view>

namespace velno {

// The order of the BMP page's file list, which gives every image its number in the image ROM.
// It is the same on every machine, whatever its language settings:
// - names are compared character by character, as Unicode code points of their UTF-8 text;
// - an upper-case letter counts as its lower-case form (Unicode's simple one-to-one mapping of
//   the Basic Multilingual Plane: "A" as "a", "Ä" as "ä", "Σ" as "σ"); accents are not
//   removed, so "ä" follows "z";
// - a byte that is not part of valid UTF-8 counts as itself, after every ASCII character;
// - names that are equal this way are ordered byte by byte ("A.BMP" before "a.BMP").
// For names of ASCII characters this is the order the list has always had.
bool fileListOrder(std::string_view a, std::string_view b);

// The name with every upper-case letter replaced by its lower-case form, as fileListOrder()
// compares it (before the byte-by-byte tie break).
std::string fileListKey(std::string_view name);

// The name as a listing shows it: control characters as \n, \r, \t or \xHH, and bytes that are
// not valid UTF-8 as \xHH, so that a name never breaks a line or hides a character.
// Other characters, the backslash included, are shown as they are.
std::string escapedFileName(std::string_view name);

} // namespace velno
