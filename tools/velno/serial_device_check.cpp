/*
 * Judges a path first by its file type and then, for a character device, by asking isatty; a
 * failed stat or open yields false, leaving the question undecided.
 */
#include "tools/velno/serial_device_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velno {

bool isNotASerialPort(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISCHR(info.st_mode))
        return true;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return !terminal;
}

} // namespace velno
