#pragma once

#include <QString>

#include <string>

// velno's help: the general text and each command's.
namespace velno::cli {

struct CommandHelp {
    const char* name;
    const char* usage;
    const char* text;
    const char* options; // its own options, before the common ones
};

// The command called `name`; nullptr for none.
const CommandHelp* findCommand(const QString& name);
std::string generalHelp();
std::string commandHelp(const CommandHelp& c);

} // namespace velno::cli
