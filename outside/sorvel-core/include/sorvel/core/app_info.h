#pragma once

#include "sorvel/core/ordered_set.h"
#include "sorvel/core/required_modifier_keys.h"

#include <QJsonObject>
#include <QString>

#include <functional>

namespace sorvel {

// A registered application: named by its desktop-entry id (`bundleIdentifier`), with its display name, whether
// its gestures are enabled and the modifier keys they require (`none`: the global keys apply).
// Equal and hashed by bundle identifier alone.
struct AppInfo {
    QString bundleIdentifier;
    QString displayName;
    bool isEnabled = true;
    RequiredModifierKeys requiredModifierKeys;

    const QString &id() const { return bundleIdentifier; }

    // Every field equal, for callers that need more than identity.
    bool isIdenticalTo(const AppInfo &other) const {
        return bundleIdentifier == other.bundleIdentifier && displayName == other.displayName &&
               isEnabled == other.isEnabled && requiredModifierKeys == other.requiredModifierKeys;
    }

    // JSON form: {"bundleIdentifier", "displayName", "isEnabled", "requiredModifierKeys"}. Reading throws
    // DecodingError.
    QJsonObject toJson() const;
    static AppInfo fromJson(const QJsonValue &value, const QString &codingPath = {});

    friend bool operator==(const AppInfo &a, const AppInfo &b) { return a.bundleIdentifier == b.bundleIdentifier; }
};

inline size_t qHash(const AppInfo &app, size_t seed = 0) noexcept {
    return qHash(app.bundleIdentifier, seed);
}

struct AppInfoIdentity {
    QString operator()(const AppInfo &app) const { return app.bundleIdentifier; }
};

// The registered applications in user order, unique by bundle identifier.
using AppInfoSet = OrderedSet<AppInfo, AppInfoIdentity>;

} // namespace sorvel

template <> struct std::hash<sorvel::AppInfo> {
    size_t operator()(const sorvel::AppInfo &app) const noexcept { return qHash(app); }
};
