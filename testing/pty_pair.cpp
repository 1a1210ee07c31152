/*
 * Opens a raw pseudo-terminal and moves bytes through its master end. That end is non-blocking, so
 * the waiting is done in poll() and can be bounded. The master descriptor doubles as the state:
 * while it is -1, after a failed open or a hang-up, the transfers return at once.
 */
#include "testing/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace velno::testing {

PtyPair::PtyPair() {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    // Raw mode keeps the bytes as sent: otherwise the terminal would echo them, translate line
    // ends and take a byte such as 0x03 as an interrupt.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // A program the test starts does not inherit the line: only what it opens itself holds it.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    master_ = master;
    slaveCopy_ = slave;
    slavePath_ = name;
}

PtyPair::~PtyPair() {
    hangUp();
}

void PtyPair::hangUp() {
    if (master_ >= 0)
        ::close(master_);
    if (slaveCopy_ >= 0)
        ::close(slaveCopy_);
    // Lets the destructor run after an explicit hang-up without closing the same numbers twice.
    master_ = slaveCopy_ = -1;
}

void PtyPair::send(const Bytes& bytes) {
    size_t done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        // A write may be partial: if 4 of 10 bytes go, the next starts at offset 4 with 6 left.
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else {
            pollfd fd{master_, POLLOUT, 0};
            ::poll(&fd, 1, 100);
        }
    }
}

Bytes PtyPair::receive(size_t count, std::chrono::milliseconds timeout) {
    Bytes out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (master_ >= 0 && out.size() < count) {
        // Worked out afresh each round, so bytes trickling in do not extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        std::uint8_t buffer[4096];
        // Never takes more than was asked for; any surplus stays on the line for the next call.
        const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - out.size()));
        if (n > 0)
            out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

// Unlike in receive(), the wait starts again after each piece read.
Bytes PtyPair::drain(std::chrono::milliseconds quiet) {
    Bytes out;
    while (master_ >= 0) {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(quiet.count())) <= 0)
            break;
        std::uint8_t buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

} // namespace velno::testing
