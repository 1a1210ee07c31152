#pragma once

#include "protocol/bytes.h"
#include "protocol/command_index.h"
#include "script/command_script.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velno {

// The firmware library's function of a command: velno_ and this name (firmware/src/velno.h). The
// library's generator and the C export both take the names from here.
const char* firmwareFunctionName(CommandId id);

// True for a C identifier that a C file can define (letters, digits, _, not starting with a
// digit, not a keyword of C99).
bool isCIdentifier(std::string_view name);

// An image ROM to embed in C: the whole file (records and end marker) and the file name of
// every image in record order (may be empty when the ROM came built).
struct EmbeddedRom {
    Bytes rom;
    std::vector<std::string> names;
};

// Reading what the steps name on disk: the image ROM of a `download` path (a folder built in
// memory, or a built .Rom file) and the file of a `print-bmp`. Each returns nothing and sets
// `error` when it cannot.
struct CExportFiles {
    std::function<std::optional<EmbeddedRom>(const std::string& path, std::string& error)> rom;
    std::function<std::optional<Bytes>(const std::string& path, std::string& error)> file;
};

struct CExport {
    std::string text;
    std::string error; // what could not be exported, FILE:LINE first; then `text` is empty
    bool ok() const { return error.empty(); }
};

// A command script as a C file defining `velno_status NAME(velno_dev *dev)` that makes the same
// calls of the firmware library: commands by their functions with the script's arguments,
// `wait` as velno_wait, `baud` as velno_change_baud, `download` as an embedded ROM and
// velno_download_P, `print-bmp` as an embedded file and velno_bmp_direct_print_P, anything else
// as velno_write_bytes_P. Embedded arrays are VELNO_PROGMEM and go to the _P twins of the
// calls (text too). The function returns the first status that is not VELNO_OK.
// `source` names the script in the file's comment.
// The steps of a script handed to `each` in order, as often as asked (a script read again from
// its text, so that no step need be held).
using ScriptReplay = std::function<void(const std::function<void(const ScriptStep&)>& each)>;
// exportScriptAsC() written as it goes: the steps are gone through twice (the embedded arrays,
// then the calls). The error, FILE:LINE first, or nothing; after an error `out` holds a part.
std::optional<std::string> writeScriptAsC(const ScriptReplay& steps, std::string_view name,
                                          std::string_view source, const CExportFiles& files,
                                          std::ostream& out);
CExport exportScriptAsC(const std::vector<ScriptStep>& steps, std::string_view name,
                        std::string_view source, const CExportFiles& files);

// An image ROM as a C file: `const uint8_t NAME[] VELNO_PROGMEM` (for velno_download_P),
// `const size_t NAME_size`, and a comment table of image numbers and file names. `source` names
// where it came from.
std::string romAsC(const EmbeddedRom& rom, std::string_view name, std::string_view source);

} // namespace velno
