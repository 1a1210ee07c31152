#pragma once

#include "protocol/bytes.h"
#include "protocol/command_index.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velno {

// A command script: plain UTF-8 text, one step a line, run by `velno run` and by the panel's
// "Run script…".
//
//   # a comment, also after a step
//   CL 0                          a command of the index by its two code letters ...
//   LINE 30 10 300 200            ... or by its button caption, in any case
//   Print on Text layer (PRINT) "TARVIMO VELNO\r\n"
//   PRINT "TARVIMO VELNO\r\n"     PRINT, GPRINT and DPRINT take one string
//   wait 250ms                    a pause (ms or s), at most a day
//   baud 115200                   tell the module the rate, then switch the PC side
//   download images               build the folder's image ROM (or take a .Rom file), flash it
//   download --fast images        the same at 115200, both ends switched there and back
//   print-bmp logo.bmp 10 20 2    BMP Direct Print of a file at X, Y on a layer
//   bytes 1B 43 4C 00             these bytes as they stand (hex, or text as "Send bytes" reads
//                                 it: see byte_entry.h)
//
// Numbers follow the panel's field rules. Strings are in double quotes; inside them \" is a
// quote, \\ a backslash, \r \n \t the control characters and \xHH the byte HH unchanged (what
// the code page cannot express). A path is a word without blanks or a quoted string, read with
// the same escapes ("my \"best\" images", "C:\\images") and kept in UTF-8; a relative
// one is taken from the script's folder. The whole script is read before anything is sent.

// What one step asks for.
struct ScriptSend {
    CommandId command;
    Bytes bytes; // exactly what goes on the line
};
struct ScriptWait {
    std::chrono::milliseconds duration;
};
// The longest pause a script may ask for.
inline constexpr std::chrono::milliseconds kLongestWait{std::chrono::hours(24)};
// A time as a script's wait takes it: digits and "ms" or "s" ("250ms", "2s", in any case); none
// for anything else.
std::optional<std::chrono::milliseconds> parseDuration(std::string_view text);
struct ScriptBaud {
    int rate;   // bits per second, one of the panel's enabled rates
    int option; // its index among the rate options, the argument of "RS"
};
struct ScriptDownload {
    std::string path;  // a folder to build, or a built .Rom file
    bool fast = false; // download --fast DIR: at the module's fastest rate, then back
};
// Bytes sent exactly as given, whatever command they make.
struct ScriptBytes {
    Bytes bytes;
};
struct ScriptPrintBmp {
    std::string path;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t layer = 0;
};

using ScriptAction =
    std::variant<ScriptSend, ScriptWait, ScriptBaud, ScriptDownload, ScriptPrintBmp, ScriptBytes>;

struct ScriptStep {
    int line = 0; // 1-based
    ScriptAction action;
};

struct ScriptError {
    std::string file;
    int line = 0;   // 1-based
    int column = 0; // 1-based, in characters of the line
    std::string message;

    // "FILE:LINE:COLUMN: message"
    std::string text() const;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::optional<ScriptError> error; // the first error; then `steps` is empty
    bool ok() const { return !error; }
};

// The words that begin a script's own steps (wait, baud, ...), beside the module's commands.
std::span<const std::string_view> scriptStepWords();

// Reads a whole script. `fileName` is used in error messages only.
ParsedScript parseCommandScript(std::string_view text, std::string_view fileName);
// Reads a script a step at a time, handing each to `onStep` as soon as its line is read, so that
// nothing of the whole script need be held: the first error, or nothing when every line was
// read. The steps before an error have been handed on by then.
std::optional<ScriptError> readCommandScript(std::string_view text, std::string_view fileName,
                                             const std::function<void(ScriptStep&&)>& onStep);

// One command from separate words, as `velno send` gets them: the name may take several words
// ("LINE TO 10 20", "Clear Screen 0"); a string argument is one word as it is, without quotes or
// escapes. Only commands of the index: the script's own steps are not accepted here.
struct ParsedCommand {
    std::optional<ScriptSend> send;
    std::string error; // what is wrong, naming the bad argument and its valid range
    bool ok() const { return send.has_value(); }
};
ParsedCommand parseCommandWords(std::span<const std::string> words);

// The command of the index a name stands for, as scripts and `velno send` take it: two code
// letters, a button caption or PRINT, in any case; nullptr if none.
const CommandEntry* findCommandByName(std::string_view name);

// The PC-side rates the panel offers, in option order; 0 where the option cannot be chosen
// (module::baudOptionOf gives the option of a rate).
std::span<const int> baudOptions();

} // namespace velno
