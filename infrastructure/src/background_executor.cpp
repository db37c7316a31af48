#include "sorvel/infrastructure/background_executor.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace sorvel {

void ThreadPoolBackgroundExecutor::execute(std::function<void()> work, std::function<void()> done) {
    QThreadPool::globalInstance()->start([work = std::move(work), done = std::move(done)]() mutable {
        work();
        // The application object lives on the GUI thread for the whole run, so the call lands there.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(done), Qt::QueuedConnection);
    });
}

} // namespace sorvel
