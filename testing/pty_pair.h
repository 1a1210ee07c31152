#pragma once

#include "protocol/bytes.h"

#include <chrono>
#include <string>

namespace velno::testing {

// A pseudo-terminal standing in for a serial line: the code under test opens slavePath(), the
// test plays the module on the master side. A copy of the slave stays open so that the line does
// not hang up when the code under test closes and reopens it.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0; }
    const std::string& slavePath() const { return slavePath_; }

    // Writes to the line as the module would.
    void send(const Bytes& bytes);
    // Reads what the panel sent: waits until `count` bytes came or `timeout` ran out.
    Bytes receive(size_t count,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
    // Everything that arrives within `quiet` of silence.
    Bytes drain(std::chrono::milliseconds quiet = std::chrono::milliseconds(100));
    // The far end vanishes: master and the slave copy are closed.
    void hangUp();
    int masterFd() const { return master_; }

private:
    int master_ = -1;
    int slaveCopy_ = -1;
    std::string slavePath_;
};

} // namespace velno::testing
