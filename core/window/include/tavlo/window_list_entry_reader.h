#pragma once

#include "tavlo/window_list_provider.h"
#include "tavlo/window_query_filter.h"
#include "tavlo/window_snapshot.h"

#include <functional>

namespace tavlo {

// How reading one entry ended.
enum class WindowEntryOutcome {
    read,
    // No usable layer or bounds.
    unusable,
    // The caller's admission test on layer and bounds failed.
    notAdmitted,
    // Admitted, but without a usable owner process identifier.
    missingOwner,
    // Dropped by the query filter.
    excluded,
};

struct WindowEntryReading {
    WindowEntryOutcome outcome = WindowEntryOutcome::unusable;
    std::optional<WindowSnapshot> snapshot;
};

// Reads one window entry into a snapshot: layer, bounds, the caller's admission test, owner, number, names, the
// minimized flag, the bundle identifier (asked only for admitted, owned entries) and the filter's exclusions.
// Never fails as a whole: an unusable entry yields no snapshot.
WindowEntryReading readWindowEntry(const WindowListEntry &entry,
                                   const std::function<bool(qint64 layer, const Rect &bounds)> &admits,
                                   const BundleIdentifierProvider &bundleIdentifiers, const WindowQueryFilter &filter);

// The map form of a rectangle inside an entry, and its inverse (none when a key is missing or not a number).
QVariantMap rectDictionary(const Rect &rect);
std::optional<Rect> rectFromDictionary(const QVariant &value);

} // namespace tavlo
