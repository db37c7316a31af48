#include "sorvel/core/storage_bounds.h"

#include "sorvel/core/string_lookup.h"

namespace sorvel {

std::optional<StorageBoundExceeded> StorageBounds::check(const StorageUsage &usage) const {
    using Bound = StorageBoundExceeded::Bound;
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
        return text("storage.bound.gesture.data").arg(locale.formattedDataSize(limit, 0));
    case Bound::applicationData:
        return text("storage.bound.application.data").arg(locale.formattedDataSize(limit, 0));
    }
    return {};
}

} // namespace sorvel
