#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// velno's options, each declared once with its help: the parser, --help and the completion read
// this table.
namespace velno::cli {

struct OptionDeclaration {
    // As typed: "--port", or "-h" and "--help". The parser's names are these without dashes.
    std::array<const char*, 2> spellings;
    const char* valueName; // "NAME"; "" for an option without a value
    const char* help;      // one line of help, in the source language; {facts} filled in
    const char* command;   // the commands it belongs to, blank-separated; nullptr for every one
};

// Whether `option` is one of `command`'s own.
bool belongsTo(const OptionDeclaration& option, std::string_view command);

// Every option of velno, in the order --help lists them.
const std::vector<OptionDeclaration>& optionDeclarations();

// The option as QCommandLineParser takes it.
QCommandLineOption commandLineOption(const OptionDeclaration& option);
QList<QCommandLineOption> commandLineOptions();

// The declaration one of whose names (without dashes) is `name`; nullptr for none.
const OptionDeclaration* findOption(const QString& name);

// "--port NAME", "-h, --help": the option as its help line begins.
std::string optionSynopsis(const OptionDeclaration& option);

} // namespace velno::cli
