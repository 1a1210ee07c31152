#pragma once

#include <string>

namespace velno {

// What the exit status of every program means: velno, velno-rom, velno-sim and the panel.
enum class ExitStatus : int {
    Done = 0,     // done
    Failed = 1,   // the module did not answer, an exchange failed, a file could not be written
    BadInput = 2, // usage or bad input (a missing file included); nothing was sent
    Port = 3,     // the port could not be opened, or is no serial port
};

// A stop by a signal: 128 and its number, as shells report it (130 Ctrl-C, 143 SIGTERM,
// 129 SIGHUP).
constexpr int exitStatusOfSignal(int signal) {
    return 128 + signal;
}

// The table every program's --help ends with, in the operator's language.
std::string exitStatusTable();

} // namespace velno
