#pragma once

#include "sim/sim_options.h"

namespace velno::sim {

// velno-sim's work once its options are read: the virtual module on a new pseudo-terminal (its
// path printed as the first line) or on options.port, its screen in a window unless headless,
// until SIGINT or SIGTERM, or, headless, until the first client closes the line when --once or
// --port asks for that; then its log is closed and the screenshot written. A QApplication must
// exist. Returns the exit status: 0, or 1 when the line, the log or the screenshot failed.
int runStandaloneModule(const SimOptions& options);

} // namespace velno::sim
