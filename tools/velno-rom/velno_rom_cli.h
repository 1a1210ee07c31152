#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>

namespace velno {

// velno-rom: the image ROM tools of the BMP page on the command line. `args` are the
// arguments after the program's name (--language taken out): velno-rom's options, the command,
// then the command's options and arguments, read with QCommandLineParser; the work is done by
// tools/velno-rom/rom_commands.h. Returns the exit status: 0 on success,
// 1 when the work failed (broken chain, unwritable file ...), 2 on a usage error.
//
// `convert` runs "velno-rom convert" (pictures to BMP files, on Qt Gui): the program passes it
// in, so that the other commands can be run without a GUI application.
using RomSubcommand =
    std::function<int(std::span<const std::string> args, std::ostream& out, std::ostream& err)>;
int runVelnoRom(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const RomSubcommand& convert = {});

} // namespace velno
