#include "foundation/qt_scheduler.h"

#include <QTimer>

namespace foundation {

QtScheduler::QtScheduler(QObject *context) : m_context(context ? context : new QObject), m_ownsContext(!context) {}

QtScheduler::~QtScheduler() {
    if (m_ownsContext) {
        // Destroying the context drops every timer that has not fired yet.
        delete m_context;
    }
}

MonotonicTime QtScheduler::now() const { return std::chrono::steady_clock::now(); }

ScheduledTask QtScheduler::schedule(Duration delay, Task task) {
    auto state = std::make_shared<detail::TaskState>();
    state->task = std::move(task);
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, m_context, [state] { state->run(); });
    return ScheduledTask(state);
}

} // namespace foundation
