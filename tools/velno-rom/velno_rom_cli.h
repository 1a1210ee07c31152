#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>

namespace velno {

// velno-rom: the image ROM tools of the BMP page on the command line. `args` are the
// arguments after the program's name. Returns the exit status: 0 on success, 1 when the work
// failed (broken chain, unwritable file ...), 2 on a usage error.
//
// `convert` runs "velno-rom convert" (pictures to BMP files); it needs Qt, so the program passes
// it in and a build without Qt leaves it empty.
using RomSubcommand =
    std::function<int(std::span<const std::string> args, std::ostream& out, std::ostream& err)>;
int runVelnoRom(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const RomSubcommand& convert = {});

} // namespace velno
