#pragma once

namespace velno::sim {

// The output rate a terminal's settings hold, in baud, also one that has no speed constant of
// its own (28800, set by number); 0 when it cannot be read.
int terminalOutputRate(int fd);
// Sets both rates of a terminal's settings to `rate`; false when the terminal refuses.
bool setTerminalRate(int fd, int rate);

} // namespace velno::sim
