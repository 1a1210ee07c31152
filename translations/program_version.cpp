/*
 * Builds the version line; qVersion() names the Qt loaded at run time.
 */
#include "translations/program_version.h"

#include <QtGlobal>

namespace velno {

std::string versionLine(const char* program, const char* version) {
    return std::string(program) + " " + version + " (Qt " + qVersion() + ")";
}

} // namespace velno
