#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

// velno's export-c: a command script written as a C file for the firmware library; and the rule
// for the C file's name, which velno-rom's export-c follows too.
namespace velno {

// The C file's name without its extension names what the file defines (see c_names.h): why
// `target` cannot (the refusal, in the operator's language), nothing when it can. `withSize`:
// the file defines NAME_size too, as an image ROM's does.
std::optional<std::string> cFileNameRefusal(const std::filesystem::path& target,
                                            bool withSize = false);

// velno export-c SCRIPT -o NAME.c: the script as a C function `velno_status NAME(velno_dev *)`
// of the firmware library, its download folders and BMP files embedded, written as it is made.
// Returns the exit status: 0 written, 1 the C file could not be written, 2 a bad script or
// name, or a file it names that cannot be read (a missing one included).
int exportScriptC(const std::string& script, const std::string& target, std::ostream& out,
                  std::ostream& err);

} // namespace velno
