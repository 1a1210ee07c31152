/*
 * Blocks the caller in a nested event loop until enough bytes, a port failure or the timer ends
 * it.
 */
#include "serial/reply_wait.h"

#include "serial/serial_link.h"

#include <QEventLoop>
#include <QTimer>

namespace velno {

int ReplyWait::WaitForReply(int wanted, std::chrono::milliseconds bound) {
    if (!link_.isOpen())
        return -1;
    // A closed port reports 0 bytes waiting, so with wanted 0 only the isOpen test prevents
    // success.
    const auto enough = [&] { return link_.isOpen() && link_.bytesWaiting() >= wanted; };
    if (!enough()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&link_, &SerialLink::readyRead, &loop, [&] {
            if (enough())
                loop.quit();
        });
        QObject::connect(&link_, &SerialLink::portFailed, &loop, &QEventLoop::quit);
        timer.start(bound);
        // Paint and timer events still run; clicks and keys wait until the answer is in.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Whichever signal ended the loop, the state decides: enough bytes at the timeout still
        // count.
        if (!enough())
            return -1;
    }
    replyData_ = link_.readAll();
    return 0;
}

} // namespace velno
