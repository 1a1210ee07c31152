#pragma once

#include "protocol/bytes.h"

#include <string>

namespace velno {

struct WrittenScript {
    std::string text;
    // Pieces of the traffic that a script cannot replay and that were left out, each named by
    // a comment in the text: flash downloads, which are an exchange with the module.
    int leftOut = 0;
};

// The bytes the panel sent, as a command script that sends them again byte for byte: packets
// of the command index by their code letters and arguments, GPRINT and DPRINT with their text,
// the back-space byte by its caption, and every other byte as PRINT text (bytes the code page
// does not read as a character as \xHH), a BMP Direct Print with its file included. A flash
// download becomes a comment that says how to replay it.
WrittenScript writeCommandScript(const Bytes& sent);

// A string literal of the script for these bytes: the text in quotes, with escapes.
std::string scriptString(const Bytes& bytes);

} // namespace velno
