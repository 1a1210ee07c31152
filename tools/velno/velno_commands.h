#pragma once

#include "serial/step_runner.h"

#include <QString>
#include <QStringList>

#include <map>
#include <ostream>
#include <vector>

// velno's sub-commands: one function each, and the one table that names them, gives their help
// and dispatches to them.
namespace velno::cli {

// What a sub-command is given: its arguments and the options the line set, read and checked.
struct CommandCall {
    QStringList arguments;          // after the command's name
    std::map<QString, QString> set; // every option given, by its first name: its last value
    QStringList ports;              // at least one; several only for a command that takes them
    StepRunnerSettings settings;    // --baud and --timeout
    bool portGiven = false;         // false: the platform's first port is used
    std::ostream* barOut = nullptr; // where a progress bar may draw

    bool isSet(const char* name) const { return set.count(QLatin1String(name)) > 0; }
    QString value(const char* name) const;
    // Where what a command tells besides its answers and errors goes: standard output, or
    // nowhere under --quiet.
    std::ostream& told() const;

    // Runs `steps` on every port; returns the exit status.
    int runOnPorts(const StepList& steps) const;
};

struct CommandDeclaration {
    const char* name;      // "send"
    const char* arguments; // "NAME [ARG...]": what follows the name in its synopsis
    const char* summary;   // one line of the general help, in the source language
    const char* text;      // its own help, in the source language; {facts} filled in
    const char* manyPorts; // what --port given several times does; nullptr: one port only
    bool usesPort;         // it talks to the module
    int (*run)(CommandCall& call);
};

// Every sub-command, in the order the help lists them.
const std::vector<CommandDeclaration>& commandDeclarations();

// The command called `name`; nullptr for none.
const CommandDeclaration* findCommand(const QString& name);

} // namespace velno::cli
