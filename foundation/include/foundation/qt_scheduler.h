#pragma once

#include "foundation/scheduler.h"

#include <QObject>
#include <QPointer>

namespace foundation {

// The live scheduler: Qt single-shot timers on the thread of the context object (the GUI thread).
class QtScheduler final : public Scheduler {
public:
    explicit QtScheduler(QObject *context = nullptr);
    ~QtScheduler() override;

    MonotonicTime now() const override;
    ScheduledTask schedule(Duration delay, Task task) override;

private:
    QObject *m_context;
    bool m_ownsContext;
};

} // namespace foundation
