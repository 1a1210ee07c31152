#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace velno {

// Disables every enabled button, check box, option and slider below `root`, except the ones
// named, and gives back exactly those it took. A page engages it on itself while the line owner
// runs a job, so that its controls show what the line owner would refuse. Locks over the same
// control add up: it comes back when the last of them is released.
class SendLock {
public:
    SendLock() = default;
    SendLock(const SendLock&) = delete;
    SendLock& operator=(const SendLock&) = delete;
    ~SendLock() { release(); }

    void engage(QWidget* root, const QList<QWidget*>& keepEnabled);
    void release();
    bool engaged() const { return engaged_; }

private:
    QList<QPointer<QWidget>> disabled_;
    bool engaged_ = false;
};

} // namespace velno
