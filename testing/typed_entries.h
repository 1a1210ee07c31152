#pragma once

// Entries typed as raw bytes, with what each must give: the bytes written out, or the column and
// the words of its refusal. "Send bytes", the script step `bytes` and `velno send-bytes` are each
// run through the one table.
#include <span>

namespace velno::testing {

struct TypedEntry {
    const char* entry;    // as typed, UTF-8
    const char* wire;     // the bytes sent, written out; nullptr when the entry is refused
    int column = 0;       // of the refusal, in characters of the entry
    const char* why = ""; // words of the refusal
    bool inScript = true; // false where a script reads the line otherwise ('#' begins a comment)
};

inline std::span<const TypedEntry> typedEntries() {
    static const TypedEntry entries[] = {
        {"1B 43 4C 00", "1B 43 4C 00"},
        {"1b434c00", "1B 43 4C 00"},
        {"  1B\t43 4c00  ", "1B 43 4C 00"},
        {"\"AT\\r\\n\"", "41 54 0D 0A"},
        {"\"a \\\"q\\\" \\\\ \\t\\x1b\\xFF\"", "61 20 22 71 22 20 5C 20 09 1B FF"},
        {"\"1B\"", "31 42"}, // quoted: text even when it reads as hex
        {"\"한\"", "C7 D1"}, // the module's code page, as PRINT sends it
        {"1B \"PR\" \"한글\" 00", "1B 50 52 C7 D1 B1 DB 00"},
        {"1B 4G 4C", nullptr, 4, "'4G' is neither hex nor text"},
        {"0O", nullptr, 1, "'0O' is neither hex nor text"},
        {"ZZ", nullptr, 1, "'ZZ' is neither hex nor text"},
        {"-1", nullptr, 1, "'-1' is neither hex nor text"},
        {"1B 0x1B", nullptr, 4, "'0x1B' is not hex bytes: write the digits alone, two a byte (1B)"},
        {"1B 43 #", nullptr, 7, "'#' is neither hex nor text", false},
        {"AT\\r\\n", nullptr, 1, "'AT\\r\\n' is neither hex nor text"},
        {"1B 4", nullptr, 4, "'4' has an odd number of hex digits"},
        {"1B 434C0", nullptr, 4, "'434C0' has an odd number of hex digits"},
        {"00 \"A\\xZ1\"", nullptr, 6, "expected two hexadecimal digits after \\x"},
        {"\"한\\q\"", nullptr, 3,
         "expected \\\" \\\\ \\r \\n \\t or \\xHH after the backslash"}, // columns count characters
        {"\"AT", nullptr, 1, "expected the closing \" of the string that begins here"},
        {"\"AT\"00", nullptr, 5, "expected a blank after the string"},
        {"\"a😀\"", nullptr, 3, "expected a character of code page 949"},
    };
    return entries;
}

} // namespace velno::testing
