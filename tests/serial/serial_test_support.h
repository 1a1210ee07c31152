#pragma once

// Waiting on conditions while the event loop runs, for the serial layer's tests.

#include "testing/fake_module.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

} // namespace velno
