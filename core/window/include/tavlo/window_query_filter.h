#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace tavlo {

// Exclusions applied to every window read from the list, and whether only the frontmost survivor is kept.
struct WindowQueryFilter {
    QSet<QString> excludedBundleIdentifiers;
    QSet<qint32> excludedOwnerPIDs;
    QSet<quint32> excludedWindowIDs;
    bool excludesMinimized = false;
    bool prefersFrontmost = false;

    // Owner, then window number, then bundle identifier (case-sensitive), then the minimized flag. A window
    // without a number or a bundle identifier is never dropped by those two rules.
    bool excludes(qint32 ownerPID, std::optional<quint32> id, const std::optional<QString> &ownerBundleID,
                  bool isMinimized) const;

    friend bool operator==(const WindowQueryFilter &, const WindowQueryFilter &) = default;
};

} // namespace tavlo
