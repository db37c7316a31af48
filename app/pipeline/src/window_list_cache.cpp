#include "pipeline/window_list_cache.h"

#include <QMutexLocker>

#include <algorithm>

namespace sorvel {

namespace {
// The hit test asks with one set of options; a few more keys are kept in case others share the cache.
constexpr std::size_t maximumKeys = 4;
} // namespace

WindowListCache::WindowListCache(std::shared_ptr<const tavlo::WindowListProvider> source, std::function<void()> catchUp)
    : m_source(std::move(source)), m_catchUp(std::move(catchUp)) {}

std::optional<QList<tavlo::WindowListEntry>> WindowListCache::list(tavlo::WindowListOptions options, quint32 id) const {
    if (m_catchUp) {
        m_catchUp();
    }
    QMutexLocker lock(&m_mutex);
    const auto key = [&](const Entry &entry) { return entry.options == options && entry.id == id; };
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), key);
    if (found != m_entries.end() && found->fresh) {
        return found->list;
    }
    auto list = m_source->list(options, id);
    // Only a list read after the last change may be kept, and only once someone reports changes.
    if (found != m_entries.end()) {
        *found = {options, id, list, m_trusted};
    } else {
        if (m_entries.size() == maximumKeys) {
            m_entries.erase(m_entries.begin());
        }
        m_entries.push_back({options, id, list, m_trusted});
    }
    return list;
}

void WindowListCache::startTrusting() {
    QMutexLocker lock(&m_mutex);
    m_trusted = true;
}

void WindowListCache::stopTrusting() {
    QMutexLocker lock(&m_mutex);
    m_trusted = false;
    m_entries.clear();
}

void WindowListCache::windowsChanged() {
    QMutexLocker lock(&m_mutex);
    for (auto &entry : m_entries) {
        entry.fresh = false;
    }
}

} // namespace sorvel
