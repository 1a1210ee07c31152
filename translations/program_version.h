#pragma once

#include <string>

namespace velno {

// What every program answers to --version and -V, on its first line: "velno 2.2.0 (Qt 6.4.2)",
// the Qt version the one it runs with.
std::string versionLine(const char* program, const char* version);

} // namespace velno
