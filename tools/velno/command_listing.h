#pragma once

#include "protocol/command_index.h"

#include <string>

namespace velno {

// What `velno commands` and `velno send NAME --help` tell about the commands of the index, in the
// operator's language (the captions, codes and argument names as the module has them): the
// caption, the two code letters and every argument in order with its kind and valid range, all
// read from the index and the field rules.

// "X1 word 0..32767": one argument.
std::string argumentDescription(const Argument& argument);

// One row of the listing: code letters (blank where the command has none), caption, arguments.
std::string commandRow(const CommandEntry& entry);

// The whole listing, a heading and one row per command of the index, in the index's order.
std::string commandListing();

// The help of one command: its usage by code and caption, its row and how it is framed.
std::string commandDetail(const CommandEntry& entry);

} // namespace velno
