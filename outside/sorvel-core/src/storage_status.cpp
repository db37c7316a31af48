#include "sorvel/core/storage_status.h"

namespace sorvel {

void StorageStatus::reportSaveFailed(const QString &place, const QString &message) {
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

void StorageStatus::reportSettingsFileKeptAside(const QString &keptAt) {
    m_keptAt = keptAt;
    m_observers.notify();
}

void StorageStatus::dismissSettingsFileNotice() {
    if (m_keptAt) {
        m_keptAt.reset();
        m_observers.notify();
    }
}

} // namespace sorvel
