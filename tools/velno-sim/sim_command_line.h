#pragma once

#include "sim/sim_options.h"

#include <optional>
#include <string>
#include <vector>

namespace velno::sim {

// velno-sim's options read from its arguments (without the program's name, --language taken
// out) with QCommandLineParser: "--name value" or "--name=value", each option's value checked
// against its range. Nothing on an unknown option or argument, a missing or malformed value;
// `error` then says which in velno-sim's words.
// velno-sim's help, laid out from the declarations of its options.
std::string simHelpText();
// Every option of velno-sim, "--port" and so on, as declared.
std::vector<std::string> simOptionNames();

std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args,
                                          std::string* error = nullptr);

} // namespace velno::sim
