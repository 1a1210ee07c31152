#pragma once

#include "translations/language.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velno {

// What the panel was asked to do on its command line.
struct PanelOptions {
    QString port; // the port --port names; empty when none was given
    bool simulator = false;
    bool resetSettings = false;
    std::optional<Language> language; // --language; nothing when not given
    QString design;                   // --design FILE: the screen designer opens on this file
};

// The command line read, or what to print instead of starting: the help, the version, or why
// the line was refused. Reading it needs no display.
struct CommandLine {
    std::optional<PanelOptions> options; // set when the panel is to start
    QString output;                      // printed when the panel does not start
    bool toStandardError = false;
    int exitCode = 0;
};

// `arguments` as main() gets them, the program's name first.
CommandLine readCommandLine(const QStringList& arguments);

} // namespace velno
