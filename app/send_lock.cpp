#include "app/send_lock.h"

#include <QAbstractButton>
#include <QAbstractSlider>

namespace velno {

namespace {
// How many locks hold a control: it comes back only when the last one lets it go, so that a
// page's lock and a script's lock over the same control never undo each other.
const char* const kHolds = "sendLockHolds";
} // namespace

void SendLock::engage(QWidget* root, const QList<QWidget*>& keepEnabled) {
    release();
    engaged_ = true;
    const auto take = [&](QWidget* w) {
        if (keepEnabled.contains(w))
            return;
        const int holds = w->property(kHolds).toInt();
        // A control disabled for reasons of its own is not a lock's to give back.
        if (holds == 0 && !w->isEnabled())
            return;
        w->setProperty(kHolds, holds + 1);
        if (holds == 0)
            w->setEnabled(false);
        disabled_.append(w);
    };
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        take(b);
    for (QAbstractSlider* s : root->findChildren<QAbstractSlider*>())
        take(s);
}

void SendLock::release() {
    for (const QPointer<QWidget>& w : disabled_) {
        if (!w)
            continue;
        const int holds = w->property(kHolds).toInt() - 1;
        w->setProperty(kHolds, holds > 0 ? QVariant(holds) : QVariant());
        if (holds <= 0)
            w->setEnabled(true);
    }
    disabled_.clear();
    engaged_ = false;
}

} // namespace velno
