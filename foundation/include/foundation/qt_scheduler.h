#pragma once

#include "foundation/scheduler.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace foundation {

// The live scheduler: Qt single-shot timers on the thread of the context object (the GUI thread).
class QtScheduler final : public Scheduler {
public:
    explicit QtScheduler(QObject *context = nullptr);
    ~QtScheduler() override;

    MonotonicTime now() const override;
    ScheduledTask schedule(Duration delay, Task task) override;
    // Runs the task when the context's event dispatcher announces that it is about to wait or that a turn is over
    // (it does one or the other every turn); no event is posted. Called off the context's thread, or where no
    // dispatcher runs yet, it posts.
    ScheduledTask postAtEndOfTurn(Task task) override;
    // At the same moments, once no end-of-turn task is left.
    ScheduledTask postLastInTurn(Task task) override;

private:
    // Whether end-of-turn tasks can run on this thread: hooked into its dispatcher, made the first time.
    bool hookEndOfTurn();
    void runEndOfTurn(bool aboutToWait);

    QObject *m_context;
    bool m_ownsContext;
    // Holds the delayed tasks' timers; made with the first one.
    QPointer<QObject> m_delayedTasks;
    QMetaObject::Connection m_endOfTurnHook;
    QMetaObject::Connection m_endOfTurnWake;
    QPointer<QAbstractEventDispatcher> m_endOfTurnDispatcher;
    struct EndOfTurnTask {
        int generation;
        std::shared_ptr<detail::TaskState> state;
    };
    std::vector<EndOfTurnTask> m_endOfTurn;
    std::vector<std::shared_ptr<detail::TaskState>> m_lastInTurn;
    bool m_inEndOfTurn = false;
    // An end-of-turn task asked for by another is one generation after it; the first ones are of generation 1.
    static constexpr int maximumEndOfTurnGenerations = 4;
    // The generation of the end-of-turn task running now; 0 while none runs.
    int m_endOfTurnGeneration = 0;
    // A task may end this scheduler's life; the loop that runs them must notice.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace foundation
