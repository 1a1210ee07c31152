#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

// The export-c commands of velno and velno-rom: a command script or an image ROM written as a C
// file for the firmware library, each in its program's words.
namespace velno {

// The C file's name without its extension names what the file defines (see c_names.h): why
// `target` cannot (the refusal, in the operator's language), nothing when it can. `withSize`:
// the file defines NAME_size too, as an image ROM's does.
std::optional<std::string> cFileNameRefusal(const std::filesystem::path& target,
                                            bool withSize = false);

// velno export-c SCRIPT -o NAME.c: the script as a C function `velno_status NAME(velno_dev *)`
// of the firmware library, its download folders and BMP files embedded. Returns the exit
// status: 0 written, 1 a file could not be read or written, 2 a bad script or name.
int exportScriptC(const std::string& script, const std::string& target, std::ostream& out,
                  std::ostream& err);

// velno-rom export-c DIR|FILE -o NAME.c: the image ROM of a folder (built in memory) or of a
// built file as `const uint8_t NAME[]` and `NAME_size`. The name of `target` must already make a
// C identifier. Returns 0 written, 1 the ROM could not be had or the file not written.
int exportRomC(const std::filesystem::path& from, const std::filesystem::path& target,
               std::ostream& out, std::ostream& err);

} // namespace velno
