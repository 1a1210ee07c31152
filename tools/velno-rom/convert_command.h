#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace velno {

// velno-rom convert IN... -o DIR [options]: pictures to one-bit BMP files. `args` are the
// arguments after "convert". Needs a QGuiApplication (SVG text uses the system's fonts).
// Returns 0 when every picture was written, 1 when any could not be, 2 on a usage error.
int runConvertCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

} // namespace velno
