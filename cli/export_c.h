#pragma once

#include <iosfwd>
#include <string>

namespace velno {

// velno export-c SCRIPT -o NAME.c: the script as a C function `velno_status NAME(velno_dev *)`
// of the firmware library, its download folders and BMP files embedded. Returns the exit
// status: 0 written, 1 a file could not be read or written, 2 a bad script or name.
int exportScriptC(const std::string& script, const std::string& target, std::ostream& out,
                  std::ostream& err);

} // namespace velno
