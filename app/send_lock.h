#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace velno {

// While a long exchange runs (a demonstration, the flash download), no other control may put a
// byte on the line between its packets. The lock disables every enabled button, check box,
// option and slider below `root`, except the ones named, and gives back exactly those it took.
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
