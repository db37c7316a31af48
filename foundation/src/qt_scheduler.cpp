#include "foundation/qt_scheduler.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace foundation {

namespace {

// Delayed tasks run on plain timers of one object: a task makes no timer object of its own, and none is deleted
// later (each deletion would post an event and cost the loop a turn).
class DelayedTaskHost final : public QObject {
public:
    explicit DelayedTaskHost(QObject *parent) : QObject(parent) {}
    DelayedTaskHost(const DelayedTaskHost &) = delete;
    DelayedTaskHost &operator=(const DelayedTaskHost &) = delete;
    ~DelayedTaskHost() override {
        // Dropping a task drops what it captured, which may cancel other tasks of this host: they must find nothing.
        auto tasks = std::exchange(m_tasks, {});
        tasks.clear();
    }

    // The serial tells a task apart from a later one that got the same timer id.
    std::pair<int, std::uint64_t> start(std::chrono::milliseconds delay, std::shared_ptr<detail::TaskState> state) {
        const int id = startTimer(delay, Qt::PreciseTimer);
        if (id == 0) {
            return {0, 0};
        }
        const std::uint64_t serial = ++m_lastSerial;
        m_tasks[id] = Entry{serial, std::move(state)};
        return {id, serial};
    }

    // Stops the timer of a task that was dropped before it ran.
    void forget(int id, std::uint64_t serial) {
        const auto found = m_tasks.find(id);
        if (found == m_tasks.end() || found->second.serial != serial) {
            return;
        }
        // Dropped after the entry is gone: what the task captured may go with it and cancel other tasks here.
        const auto state = std::move(found->second.state);
        m_tasks.erase(found);
        killTimer(id);
    }

protected:
    void timerEvent(QTimerEvent *event) override {
        const int id = event->timerId();
        const auto found = m_tasks.find(id);
        if (found == m_tasks.end()) {
            return;
        }
        const auto state = std::move(found->second.state);
        m_tasks.erase(found);
        killTimer(id);
        state->run();
    }

private:
    struct Entry {
        std::uint64_t serial = 0;
        std::shared_ptr<detail::TaskState> state;
    };
    std::unordered_map<int, Entry> m_tasks;
    std::uint64_t m_lastSerial = 0;
};

// A delayed task that stops its timer when it is cancelled.
class TimedTaskState final : public detail::TaskState {
public:
    explicit TimedTaskState(DelayedTaskHost *host) : m_host(host) {}

    void started(int id, std::uint64_t serial) {
        m_id = id;
        m_serial = serial;
    }

    void stop() override {
        // Timers stop only on their own thread; elsewhere the cancelled task just does nothing when it falls due.
        if (m_id != 0 && m_host && m_host->thread() == QThread::currentThread()) {
            m_host->forget(m_id, m_serial);
        }
    }

private:
    QPointer<DelayedTaskHost> m_host;
    int m_id = 0;
    std::uint64_t m_serial = 0;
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
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    if (milliseconds.count() == 0) {
        auto state = std::make_shared<detail::TaskState>();
        state->task = std::move(task);
        // A posted call: it wakes nothing that it would not wake anyway.
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, m_context, [state] { state->run(); });
        return ScheduledTask(state);
    }
    // A timer stopped when the task is cancelled: a cancelled timer left running would still wake the loop when it
    // fell due, and a task scheduled anew at each move (a frame, a time-out) would wake it every time.
    if (!m_delayedTasks) {
        m_delayedTasks = new DelayedTaskHost(m_context);
    }
    auto *host = static_cast<DelayedTaskHost *>(m_delayedTasks.data());
    auto state = std::make_shared<TimedTaskState>(host);
    state->task = std::move(task);
    const auto [id, serial] = host->start(milliseconds, state);
    state->started(id, serial);
    return ScheduledTask(std::move(state));
}

bool QtScheduler::hookEndOfTurn() {
    auto *dispatcher = QAbstractEventDispatcher::instance(m_context->thread());
    if (!dispatcher || QThread::currentThread() != m_context->thread()) {
        return false;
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
    return true;
}

ScheduledTask QtScheduler::postAtEndOfTurn(Task task) {
    // A task asked for by an end-of-turn task runs in the same end of turn, after the tasks before it: it must not
    // wait for the loop's next wake-up, which might be long in coming, nor cost a turn of its own when one task
    // passes its work on to another (the stroke's snapshot to the overlay's shape). A chain of them longer than a
    // few links must not keep the loop from waiting at all: past that, the task asked for gets a turn of its own.
    if (m_endOfTurnGeneration >= maximumEndOfTurnGenerations || !hookEndOfTurn()) {
        return post(std::move(task));
    }
    auto state = std::make_shared<detail::TaskState>();
    state->task = std::move(task);
    m_endOfTurn.push_back(EndOfTurnTask{m_endOfTurnGeneration + 1, state});
    return ScheduledTask(state);
}

ScheduledTask QtScheduler::postLastInTurn(Task task) {
    if (!hookEndOfTurn()) {
        return post(std::move(task));
    }
    auto state = std::make_shared<detail::TaskState>();
    state->task = std::move(task);
    m_lastInTurn.push_back(state);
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
    while (!m_endOfTurn.empty() || !m_lastInTurn.empty() || announceAgain) {
        auto tasks = std::exchange(m_endOfTurn, {});
        for (const auto &[generation, state] : tasks) {
            m_endOfTurnGeneration = generation;
            state->run();
            if (alive.expired()) {
                return;
            }
        }
        m_endOfTurnGeneration = 0;
        // The last ones wait while the tasks just run have asked for more.
        if (m_endOfTurn.empty()) {
            for (const auto &state : std::exchange(m_lastInTurn, {})) {
                state->run();
                if (alive.expired()) {
                    return;
                }
            }
        }
        announceAgain = false;
        // Announced once the tasks asked for so far have all run: an announcement between two of them (one passing
        // its work on to the next, the release's gesture to the key it posts) would hold the second up behind every
        // other listener of the wait.
        if (aboutToWait && m_endOfTurnDispatcher && m_endOfTurn.empty() && m_lastInTurn.empty()) {
            Q_EMIT m_endOfTurnDispatcher->aboutToBlock();
            if (alive.expired()) {
                return;
            }
        }
    }
    m_inEndOfTurn = false;
}

} // namespace foundation
