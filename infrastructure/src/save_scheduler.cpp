#include "sorvel/infrastructure/save_scheduler.h"

#include "sorvel/core/localized_error.h"

#include <algorithm>

namespace sorvel {

SaveScheduler::SaveScheduler(foundation::Scheduler &scheduler, foundation::Duration delay, LogChannel logger)
    : m_delay(delay), m_logger(std::move(logger)) {
    if (m_delay > foundation::Duration::zero()) {
        m_debouncer.emplace(
            scheduler, m_delay, [this] { runPending(); }, std::max(m_delay, longestWait));
    }
}

SaveScheduler::~SaveScheduler() {
    flush();
}

void SaveScheduler::schedule(Job job) {
    if (!m_debouncer) {
        run(job, QStringLiteral("Failed to save immediately: "));
        return;
    }
    // The newer snapshot replaces the waiting one, and the wait starts again.
    m_pendingJob = std::move(job);
    m_debouncer->trigger();
}

bool SaveScheduler::flush() {
    return m_debouncer && m_debouncer->flush();
}

void SaveScheduler::runPending() {
    const Job job = std::exchange(m_pendingJob, nullptr);
    if (job) {
        run(job, QStringLiteral("Failed to save after debounce: "));
    }
}

void SaveScheduler::run(const Job &job, const QString &failurePrefix) const {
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
    }
    reportOutcome(failure);
}

void SaveScheduler::reportOutcome(const std::optional<QString> &failure) const {
    if (m_outcomeHandler) {
        m_outcomeHandler(failure);
    }
}

} // namespace sorvel
