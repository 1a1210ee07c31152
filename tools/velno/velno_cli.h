#pragma once

#include <QStringList>

namespace velno {

// The `velno` program: reads its arguments (without the program's name, --language taken out)
// with QCommandLineParser, options before or after the command, runs the command on every port
// given and returns the exit status. A QCoreApplication must exist; its event loop is run here.
int runVelno(const QStringList& args);

} // namespace velno
