#pragma once

#include "serial/step_runner.h"

#include <QStringList>

#include <ostream>
#include <vector>

namespace velno::cli {

// Runs `steps` on every port at once, each with `base` and its port; the progress bar goes to
// `barOut`. Returns the highest exit status of any port, or that of Ctrl-C.
int runJobs(const QStringList& ports, const StepRunnerSettings& base, const StepList& steps,
            std::ostream& barOut);

} // namespace velno::cli
