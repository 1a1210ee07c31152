#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace velno {

// velno-rom: the image ROM tools of the BMP page on the command line. `args` are the
// arguments after the program's name. Returns the exit status: 0 on success, 1 when the work
// failed (broken chain, unwritable file ...), 2 on a usage error.
int runVelnoRom(std::span<const std::string> args, std::ostream& out, std::ostream& err);

} // namespace velno
