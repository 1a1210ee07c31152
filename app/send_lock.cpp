#include "app/send_lock.h"

#include <QAbstractButton>
#include <QAbstractSlider>

namespace velno {

void SendLock::engage(QWidget* root, const QList<QWidget*>& keepEnabled) {
    release();
    engaged_ = true;
    const auto take = [&](QWidget* w) {
        if (w->isEnabled() && !keepEnabled.contains(w)) {
            w->setEnabled(false);
            disabled_.append(w);
        }
    };
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        take(b);
    for (QAbstractSlider* s : root->findChildren<QAbstractSlider*>())
        take(s);
}

void SendLock::release() {
    for (const QPointer<QWidget>& w : disabled_)
        if (w)
            w->setEnabled(true);
    disabled_.clear();
    engaged_ = false;
}

} // namespace velno
