#pragma once

#include <QStringList>

namespace velno {

// The `velno` program: parses its arguments, runs the command on every port given and returns
// the exit status. A QCoreApplication must exist; its event loop is run here.
int runVelno(const QStringList& args);

} // namespace velno
