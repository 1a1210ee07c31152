/*
 * Builds the shared thread pool on first use.
 */
#include "app/background_pool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace velno {

QThreadPool& backgroundPool() {
    // Goes null once the application object deletes the pool, so a later call builds anew.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("backgroundPool"));
        // An ideal count of 2 gives 4 threads, 8 gives 8.
        pool->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
    }
    return *pool;
}

} // namespace velno
