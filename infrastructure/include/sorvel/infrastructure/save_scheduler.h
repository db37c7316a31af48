#pragma once

#include "foundation/debouncer.h"
#include "foundation/scheduler.h"
#include "sorvel/core/log_channel.h"

#include <functional>
#include <optional>

namespace sorvel {

// Turns a burst of store changes into one write. Each persisted store owns one and hands it, after every change, a
// job that writes the snapshot taken at that moment. With a positive delay only the last job of a burst runs, one
// delay after the last change; with a zero delay every job runs at once, inside schedule().
//
// A pending job is never dropped: flush() runs it at once (the program calls it when it quits), and destroying the
// scheduler flushes it too. Jobs signal failure by throwing; a failure is logged on the channel and the job is run
// again after a while, waiting longer after each failure (firstRetryDelay, doubling up to longestRetryDelay), until
// it goes through or a newer job replaces it. Nothing waits while nothing failed.
class SaveScheduler {
public:
    using Job = std::function<void()>;
    static constexpr foundation::Duration longestWait = std::chrono::seconds(2);
    static constexpr foundation::Duration firstRetryDelay = std::chrono::seconds(1);
    static constexpr foundation::Duration longestRetryDelay = std::chrono::minutes(1);

    SaveScheduler(foundation::Scheduler &scheduler, foundation::Duration delay, LogChannel logger);
    ~SaveScheduler();
    SaveScheduler(const SaveScheduler &) = delete;
    SaveScheduler &operator=(const SaveScheduler &) = delete;

    void schedule(Job job);
    // Runs a pending job, or one waiting to be tried again, now; answers whether one was pending.
    bool flush();
    bool hasPendingSave() const { return (m_debouncer && m_debouncer->isPending()) || m_retry.isPending(); }
    // Whether a failed job waits to be tried again.
    bool isRetryPending() const { return m_retry.isPending(); }
    // For the last saves while the process ends, when nothing may be scheduled or told any more: outcomes go to no
    // handler, and a job that fails is tried again by flush() only.
    void prepareForExit();
    foundation::Duration delay() const { return m_delay; }

    // Hears of every job's end: none when it saved, the error's description when it failed. The user must be told
    // of a failure; the next change saves everything again.
    using OutcomeHandler = std::function<void(const std::optional<QString> &failure)>;
    void setOutcomeHandler(OutcomeHandler handler) { m_outcomeHandler = std::move(handler); }
    // For saves that bypass the scheduler but must be heard of the same way.
    void reportOutcome(const std::optional<QString> &failure) const;

private:
    void runPending();
    void runRetry();
    void run(const Job &job, const QString &failurePrefix);

    foundation::Scheduler &m_scheduler;
    foundation::Duration m_delay;
    LogChannel m_logger;
    Job m_pendingJob;
    OutcomeHandler m_outcomeHandler;
    std::optional<foundation::Debouncer> m_debouncer;
    // The job that failed last, and when it is tried again.
    Job m_failedJob;
    bool m_retriesLater = true;
    foundation::Duration m_retryDelay = firstRetryDelay;
    foundation::ScheduledTask m_retry;
};

} // namespace sorvel
