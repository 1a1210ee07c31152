// Reads the settings with the kernel's own request: the C library's termios names only the
// standard speeds, and a rate set by number (as a serial port sets 28800) reads there as
// "other". This file alone includes the kernel's header, which clashes with <termios.h>.
#include "sim/pty_line_rate.h"

#if defined(__linux__)
#include <asm/termbits.h>
#include <sys/ioctl.h>
#else
#include <termios.h>
#endif

namespace velno::sim {

#if defined(__linux__)
int terminalOutputRate(int fd) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    return static_cast<int>(tio.c_ospeed);
}

bool setTerminalRate(int fd, int rate) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    tio.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(rate);
    tio.c_ospeed = static_cast<speed_t>(rate);
    return ::ioctl(fd, TCSETS2, &tio) == 0;
}
#else
int terminalOutputRate(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return 0;
    return static_cast<int>(cfgetospeed(&tio)); // the BSDs keep the rate itself
}

bool setTerminalRate(int fd, int rate) {
    termios tio{};
    return tcgetattr(fd, &tio) == 0 && cfsetispeed(&tio, speed_t(rate)) == 0 &&
           cfsetospeed(&tio, speed_t(rate)) == 0 && tcsetattr(fd, TCSANOW, &tio) == 0;
}
#endif

} // namespace velno::sim
