#pragma once

// Waiting on conditions while the event loop runs, for the serial layer's tests.

#include "protocol/bytes.h"
#include "tests/support/pty_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>

namespace velno {

// Runs the event loop until `done()` holds; false when `limitMs` passed first (a safety net for
// a broken build, not a bound under test).
template <typename Pred> bool waitUntil(Pred done, int limitMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Reads what the panel sends while the event loop runs: `count` bytes, or what came before the
// line has been quiet for `quiet`.
inline Bytes collect(testing::PtyPair& pty, std::size_t count,
                     std::chrono::milliseconds quiet = std::chrono::milliseconds(300)) {
    Bytes out;
    QElapsedTimer silent;
    silent.start();
    while (out.size() < count && silent.elapsed() < quiet.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        const Bytes part = pty.receive(count - out.size(), std::chrono::milliseconds(2));
        if (!part.empty()) {
            out.insert(out.end(), part.begin(), part.end());
            silent.restart();
        }
    }
    return out;
}

} // namespace velno
