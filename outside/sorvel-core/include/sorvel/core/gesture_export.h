#pragma once

#include "sorvel/core/app_info.h"
#include "sorvel/core/gesture_info.h"
#include "sorvel/core/required_modifier_keys.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace sorvel {

// One block of a gesture export document: the gestures of one scope (an application's when `appInfo` is set,
// else the global ones) with, for the global block, the user's global required modifier keys.
//
// JSON form (format version 1):
//   {"version": 1, "exportedAt": "2024-05-01T12:00:00Z", "gestures": [{"name", "pattern", "actions"}, ...],
//    "appInfo": {...}, "globalRequiredModifierKeys": 9, "appVersion": "..."}
// with the last three keys present only when set. Gestures travel without identifier and scope: read back, each
// gets a new identifier and the block's scope. A document of another version fails with a data-corrupted
// decoding error whose description contains "unsupported export version".
struct GestureExport {
    static constexpr int formatVersion = 1;

    QList<GestureInfo> gestures;
    std::optional<AppInfo> appInfo;
    std::optional<RequiredModifierKeys> globalRequiredModifierKeys;
    QDateTime exportedAt;
    std::optional<QString> appVersion;

    // The scope the block was made for: the application's, or global.
    GestureScope scope() const;

    QJsonObject toJson() const;
    static GestureExport fromJson(const QJsonValue &value, const QString &codingPath = {});

    // Same content, gestures compared by name, pattern and actions (their identifiers are not part of the form).
    bool isEquivalentTo(const GestureExport &other) const;
};

} // namespace sorvel
