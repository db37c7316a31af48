#include "foundation/qt_scheduler.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimer>

namespace foundation {

namespace {

// Stops and deletes a task's timer once the task is dropped, whether it ran or was cancelled.
class TimerStopper {
public:
    explicit TimerStopper(QTimer *timer) : m_timer(timer) {}
    TimerStopper(const TimerStopper &) = delete;
    TimerStopper &operator=(const TimerStopper &) = delete;
    ~TimerStopper() {
        // Timers stop only on their own thread; elsewhere the cancelled task just does nothing when it falls due.
        if (m_timer && m_timer->thread() == QThread::currentThread()) {
            m_timer->stop();
            m_timer->deleteLater();
        }
    }

private:
    QPointer<QTimer> m_timer;
};

} // namespace

QtScheduler::QtScheduler(QObject *context) : m_context(context ? context : new QObject), m_ownsContext(!context) {}

QtScheduler::~QtScheduler() {
    QObject::disconnect(m_endOfTurnHook);
    QObject::disconnect(m_endOfTurnWake);
    if (m_ownsContext) {
        // Destroying the context drops every timer that has not fired yet.
        delete m_context;
    }
}

MonotonicTime QtScheduler::now() const {
    return std::chrono::steady_clock::now();
}

ScheduledTask QtScheduler::schedule(Duration delay, Task task) {
    auto state = std::make_shared<detail::TaskState>();
    state->task = std::move(task);
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    if (milliseconds.count() == 0) {
        // A posted call: it wakes nothing that it would not wake anyway.
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, m_context, [state] { state->run(); });
        return ScheduledTask(state);
    }
    // A timer of its own, stopped when the task is cancelled: a cancelled timer left running would still wake the
    // loop when it fell due, and a task scheduled anew at each move (a frame, a time-out) would wake it every time.
    // The task carries the stopper: cancelling drops the task, and the stopper with it.
    auto *timer = new QTimer(m_context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    state->task = [stopper = std::make_shared<const TimerStopper>(timer), task = std::move(state->task)] {
        static_cast<void>(stopper);
        task();
    };
    QObject::connect(timer, &QTimer::timeout, timer, [state] { state->run(); });
    timer->start(milliseconds);
    return ScheduledTask(state);
}

ScheduledTask QtScheduler::postAtEndOfTurn(Task task) {
    auto *dispatcher = QAbstractEventDispatcher::instance(m_context->thread());
    // A task asked for by an end-of-turn task must not wait for the loop's next wake-up, which might be long in
    // coming, nor keep the loop from waiting at all: it gets a turn of its own.
    if (!dispatcher || QThread::currentThread() != m_context->thread() || m_runningEndOfTurnTask) {
        return post(std::move(task));
    }
    if (!m_endOfTurnHook) {
        m_endOfTurnDispatcher = dispatcher;
        m_endOfTurnHook = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_context,
                                           [this] { runEndOfTurn(true); });
        // A loop turned without waiting (processEvents with no wait) never announces a wait; dispatchers announce
        // each turn's end or the next one's start as "awake" instead.
        m_endOfTurnWake =
            QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, m_context, [this] { runEndOfTurn(false); });
    }
    auto state = std::make_shared<detail::TaskState>();
    state->task = std::move(task);
    m_endOfTurn.push_back(state);
    return ScheduledTask(state);
}

void QtScheduler::runEndOfTurn(bool aboutToWait) {
    if (m_inEndOfTurn) {
        return;
    }
    const std::weak_ptr<int> alive = m_alive;
    m_inEndOfTurn = true;
    // Before a wait the announcement is made again until one passes in which nobody asked for more: this hook is
    // only one of its listeners, and one connected after it (a connection whose queued input is read then) may ask
    // for an end-of-turn task once this hook has returned, which would then wait for the loop's next wake-up. The
    // repeat also lets those that flush the window system's connection send the requests the tasks made (a window
    // shown, its shape set), which would otherwise wait in its buffer while the loop sleeps.
    bool announceAgain = aboutToWait;
    while (!m_endOfTurn.empty() || announceAgain) {
        auto tasks = std::exchange(m_endOfTurn, {});
        m_runningEndOfTurnTask = true;
        for (const auto &state : tasks) {
            state->run();
            if (alive.expired()) {
                return;
            }
        }
        m_runningEndOfTurnTask = false;
        announceAgain = false;
        if (aboutToWait && m_endOfTurnDispatcher) {
            Q_EMIT m_endOfTurnDispatcher->aboutToBlock();
            if (alive.expired()) {
                return;
            }
        }
    }
    m_inEndOfTurn = false;
}

} // namespace foundation
