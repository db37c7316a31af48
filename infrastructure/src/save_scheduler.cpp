/*
 * Runs save jobs after a delay, or at once when the delay is not positive, and tries failed ones
 * again after growing waits. Only the newest scheduled job is kept; run() executes it, catches
 * what it throws and reports the outcome. A failed job stays until a retry, a flush or a newer job
 * takes its place.
 */
#include "sorvel/infrastructure/save_scheduler.h"

#include "sorvel/core/localized_error.h"

#include <algorithm>

namespace sorvel {

SaveScheduler::SaveScheduler(foundation::Scheduler &scheduler, foundation::Duration delay, LogChannel logger)
    : m_scheduler(scheduler), m_delay(delay), m_logger(std::move(logger)) {
    if (m_delay > foundation::Duration::zero()) {
        m_debouncer.emplace(
            scheduler, m_delay, [this] { runPending(); }, std::max(m_delay, longestWait));
    }
}

SaveScheduler::~SaveScheduler() {
    flush();
    // This must follow the flush: a job that fails there can schedule a new retry, whose callback
    // would use the destroyed object.
    m_retry.cancel();
}

void SaveScheduler::schedule(Job job) {
    // The newer job writes everything the failed one would have.
    m_retry.cancel();
    m_failedJob = nullptr;
    if (!m_debouncer) {
        run(job, QStringLiteral("Failed to save immediately: "));
        return;
    }
    // The newer snapshot replaces the waiting one, and the wait starts again.
    m_pendingJob = std::move(job);
    m_debouncer->trigger();
}

// True does not mean that the save succeeded, as run() catches a failure and only reports it.
bool SaveScheduler::flush() {
    if (m_debouncer && m_debouncer->flush()) {
        return true;
    }
    if (m_failedJob) {
        m_retry.cancel();
        runRetry();
        return true;
    }
    return false;
}

void SaveScheduler::prepareForExit() {
    m_outcomeHandler = nullptr;
    m_retriesLater = false;
    m_retry.cancel();
}

void SaveScheduler::runRetry() {
    // The slot is emptied before the run, because a failing run() puts the job back into it.
    const Job job = std::exchange(m_failedJob, nullptr);
    if (job) {
        run(job, QStringLiteral("Failed to save again: "));
    }
}

void SaveScheduler::runPending() {
    const Job job = std::exchange(m_pendingJob, nullptr);
    if (job) {
        run(job, QStringLiteral("Failed to save after debounce: "));
    }
}

void SaveScheduler::run(const Job &job, const QString &failurePrefix) {
    std::optional<QString> failure;
    try {
        job();
    } catch (const std::exception &error) {
        failure = describeError(error);
    } catch (...) {
        failure = QStringLiteral("An unknown error occurred.");
    }
    if (failure) {
        m_logger.error(failurePrefix + *failure);
        m_failedJob = job;
        if (m_retriesLater) {
            m_retry = m_scheduler.schedule(m_retryDelay, [this] { runRetry(); });
            // The wait doubles with each failure, as in d, 2d, 4d, up to the longest delay; a
            // success resets it.
            m_retryDelay = std::min(m_retryDelay * 2, longestRetryDelay);
        }
    } else {
        m_retryDelay = firstRetryDelay;
    }
    reportOutcome(failure);
}

void SaveScheduler::reportOutcome(const std::optional<QString> &failure) const {
    if (m_outcomeHandler) {
        m_outcomeHandler(failure);
    }
}

} // namespace sorvel
