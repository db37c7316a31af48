/*
 * Lists the windows that pass the allowed layers and the filter, giving an empty list when a
 * provider is absent or the listing fails.
 */
#include "tavlo/window_query.h"

#include "tavlo/window_list_entry_reader.h"

namespace tavlo {

QList<WindowSnapshot> WindowQuery::windows() const {
    QList<WindowSnapshot> result;
    if (!listProvider || !bundleIdentifierProvider) {
        return result;
    }
    const auto entries = listProvider->list(options, 0);
    if (!entries) {
        return result;
    }
    const auto admits = [this](qint64 layer, const Rect &) { return allowedLayers.contains(layer); };
    for (const auto &entry : *entries) {
        WindowEntryReading reading = readWindowEntry(entry, admits, *bundleIdentifierProvider, filter);
        if (reading.snapshot) {
            result.append(std::move(*reading.snapshot));
        }
    }
    // The cut comes after filtering, so the first accepted entry in the provider's order is the
    // one kept.
    if (filter.prefersFrontmost && result.size() > 1) {
        result.resize(1);
    }
    return result;
}

} // namespace tavlo
