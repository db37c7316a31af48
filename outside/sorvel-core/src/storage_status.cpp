/*
 * Keeps the current storage problems for display: failed saves by place, one settings file kept
 * aside and unreadable data kept aside by place. Reports change this state first and then notify
 * the observers, so an observer that reads it sees the new state.
 */
#include "sorvel/core/storage_status.h"

#include <algorithm>

namespace sorvel {

void StorageStatus::reportSaveFailed(const QString &place, const QString &message) {
    // A save that keeps failing with the same message notifies once; a different message replaces
    // the old one and notifies again.
    const auto it = m_failures.constFind(place);
    if (it != m_failures.cend() && *it == message) {
        return;
    }
    m_failures.insert(place, message);
    m_observers.notify();
}

void StorageStatus::reportSaved(const QString &place) {
    if (m_failures.remove(place) > 0) {
        m_observers.notify();
    }
}

std::optional<QString> StorageStatus::saveFailure() const {
    if (m_failures.isEmpty()) {
        return std::nullopt;
    }
    return m_failures.first();
}

void StorageStatus::reportSettingsFileKeptAside(const KeptAsideSettingsFile &file) {
    m_keptAsideFile = file;
    m_observers.notify();
}

void StorageStatus::reportUnreadableDataKeptAside(const KeptAsideData &data) {
    // One entry is kept for each place, and repeating an identical report stays silent.
    const auto same = std::find_if(m_keptAsideData.begin(), m_keptAsideData.end(),
                                   [&](const KeptAsideData &kept) { return kept.place == data.place; });
    if (same != m_keptAsideData.end()) {
        if (*same == data) {
            return;
        }
        *same = data;
    } else {
        m_keptAsideData.append(data);
    }
    m_observers.notify();
}

void StorageStatus::dismissKeptAsideNotices() {
    if (m_keptAsideFile || !m_keptAsideData.isEmpty()) {
        m_keptAsideFile.reset();
        m_keptAsideData.clear();
        m_observers.notify();
    }
}

} // namespace sorvel
