/*
 * Compares the amounts in a usage with their maximums and reports the first one exceeded, together
 * with its limit. A change is judged by building a usage that keeps only the amounts that grew and
 * putting it through the same check. The limit travels in the result, so the message can be worded
 * later for any language and locale.
 */
#include "sorvel/core/storage_bounds.h"

#include "sorvel/core/string_lookup.h"

namespace sorvel {

std::optional<StorageBoundExceeded> StorageBounds::check(const StorageUsage &usage) const {
    using Bound = StorageBoundExceeded::Bound;
    // A usage equal to its maximum passes. The order decides what is reported when several bounds
    // are exceeded: counts come before byte sizes.
    if (usage.gestures > maximumGestures) {
        return StorageBoundExceeded{Bound::gestures, maximumGestures};
    }
    if (usage.applications > maximumApplications) {
        return StorageBoundExceeded{Bound::applications, maximumApplications};
    }
    if (usage.actions > maximumActions) {
        return StorageBoundExceeded{Bound::actions, maximumActions};
    }
    if (usage.gestureJsonBytes > maximumGestureJsonBytes) {
        return StorageBoundExceeded{Bound::gestureData, maximumGestureJsonBytes};
    }
    if (usage.applicationJsonBytes > maximumApplicationJsonBytes) {
        return StorageBoundExceeded{Bound::applicationData, maximumApplicationJsonBytes};
    }
    return std::nullopt;
}

std::optional<StorageBoundExceeded> StorageBounds::checkChange(const StorageUsage &current,
                                                               const StorageUsage &next) const {
    // An amount that did not grow counts as 0, so stored data already over a bound can still be
    // reduced or edited. With a maximum of 100 gestures, going from 120 to 110 passes, while going
    // from 120 to 121 is refused.
    StorageUsage grown;
    grown.gestures = next.gestures > current.gestures ? next.gestures : 0;
    grown.applications = next.applications > current.applications ? next.applications : 0;
    grown.actions = next.actions > current.actions ? next.actions : 0;
    grown.gestureJsonBytes = next.gestureJsonBytes > current.gestureJsonBytes ? next.gestureJsonBytes : 0;
    grown.applicationJsonBytes =
        next.applicationJsonBytes > current.applicationJsonBytes ? next.applicationJsonBytes : 0;
    return check(grown);
}

QString StorageBoundExceeded::description(const StringLookup &strings, const QLocale &locale) const {
    const auto text = [&](const char *key) {
        return strings.string(QString::fromLatin1(key), QStringLiteral("Gestures"));
    };
    switch (bound) {
    case Bound::gestures:
        return text("storage.bound.gestures").arg(locale.toString(limit));
    case Bound::applications:
        return text("storage.bound.applications").arg(locale.toString(limit));
    case Bound::actions:
        return text("storage.bound.actions").arg(locale.toString(limit));
    case Bound::gestureData:
        // Byte limits are shown as a size without decimals, counts as plain numbers in the
        // locale's format.
        return text("storage.bound.gesture.data").arg(locale.formattedDataSize(limit, 0));
    case Bound::applicationData:
        return text("storage.bound.application.data").arg(locale.formattedDataSize(limit, 0));
    }
    return {};
}

} // namespace sorvel
