/*
 * Builds window list entries from optional fields, and answers list and application queries from
 * data the test supplied. Both queries are const, so what they were asked goes into mutable
 * members that the test reads back afterwards.
 */
#include "tavlo/testing/window_list_doubles.h"

#include "tavlo/window_list_entry_reader.h"

namespace tavlo::testing {

WindowListEntry WindowEntrySpec::entry() const {
    WindowListEntry result;
    // The layer defaults to 0, so a test must reset it to leave the key out.
    if (layer) {
        result.insert(WindowListKeys::layer(), *layer);
    }
    if (bounds) {
        result.insert(WindowListKeys::bounds(), rectDictionary(*bounds));
    }
    if (ownerPID) {
        result.insert(WindowListKeys::ownerPID(), *ownerPID);
    }
    if (number) {
        result.insert(WindowListKeys::number(), *number);
    }
    if (ownerName) {
        result.insert(WindowListKeys::ownerName(), *ownerName);
    }
    if (title) {
        result.insert(WindowListKeys::name(), *title);
    }
    if (minimized) {
        result.insert(WindowListKeys::isMinimized(), *minimized);
    }
    return result;
}

std::optional<QList<WindowListEntry>> FakeWindowListProvider::list(WindowListOptions options, quint32 id) const {
    ++m_calls;
    m_lastOptions = options;
    m_lastId = id;
    // The options and id do not filter the answer.
    return m_entries;
}

std::optional<QString> TableBundleIdentifierProvider::bundleIdentifier(qint32 processIdentifier) const {
    // Recorded before the lookup, so unknown and repeated processes appear too, in order.
    m_asked.append(processIdentifier);
    const auto it = m_table.constFind(processIdentifier);
    return it != m_table.constEnd() ? std::optional(*it) : std::nullopt;
}

} // namespace tavlo::testing
