#pragma once

#include "tools/velno/velno_commands.h"

#include <string>

// velno's help, laid out from the declarations of its commands and options.
namespace velno::cli {

std::string generalHelp();
std::string commandHelp(const CommandDeclaration& command);
// "velno print-bmp FILE [--x N] [--y N] [--layer N] [--raw]".
std::string commandUsage(const CommandDeclaration& command);
// The statuses velno exits with, as its help lists them.
std::string exitStatusHelp();

} // namespace velno::cli
