#pragma once

#include "serial/step_runner.h"

#include <QStringList>

#include <ostream>
#include <vector>

namespace velno::cli {

// How much a run tells besides its errors.
struct Telling {
    bool quiet = false;   // no progress and no outcome lines; errors and answers only
    bool verbose = false; // the line settings and every packet each way, on standard error
};

// Runs `steps` on every port at once, each with `base` and its port; the progress bar goes to
// `barOut`. Returns the highest exit status of any port, or that of Ctrl-C.
int runJobs(const QStringList& ports, const StepRunnerSettings& base, const StepList& steps,
            std::ostream& barOut, Telling telling = {});

// One line of the verbose trace: "velno: 0.012 /dev/ttyS0 > 1B 43 4C 00" for bytes sent ('>')
// or received ('<'), `seconds` after the run began.
std::string traceLine(double seconds, const QString& port, char direction, const Bytes& bytes);

} // namespace velno::cli
