#pragma once

#include "pellum/gesture_direction.h"
#include "sorvel/core/gesture_action.h"
#include "sorvel/core/gesture_scope.h"
#include "sorvel/core/ordered_set.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

namespace sorvel {

using GesturePattern = QList<pellum::GestureDirection>;

// Far more directions than any stroke can hold. A direction tree is as deep as its longest pattern and is torn
// down recursively, so a pattern of many thousand directions (a crafted export file fits one easily) would
// exhaust the stack at every stroke: imports refuse longer patterns and the matching tree leaves them out.
inline constexpr qsizetype maximumPatternLength = 1000;

// One gesture: its identifier, name, direction pattern, the actions it runs in order and where it applies.
// Equal and hashed by `id` alone; isIdenticalTo() compares every field.
struct GestureInfo {
    QUuid id;
    QString name;
    GesturePattern pattern;
    QList<GestureAction> actions;
    GestureScope scope = GestureScope::global();

    // A new gesture with a new random identifier.
    static GestureInfo make(QString name, GesturePattern pattern, QList<GestureAction> actions, GestureScope scope);

    bool isIdenticalTo(const GestureInfo &other) const {
        return id == other.id && name == other.name && pattern == other.pattern && actions == other.actions &&
               scope == other.scope;
    }

    // JSON form: {"id": "<UUID, upper case>", "name", "pattern": [directions], "actions": [...], "scope"}.
    // Reading throws DecodingError.
    QJsonObject toJson() const;
    static GestureInfo fromJson(const QJsonValue &value, const QString &codingPath = {});

    friend bool operator==(const GestureInfo &a, const GestureInfo &b) { return a.id == b.id; }
};

inline size_t qHash(const GestureInfo &gesture, size_t seed = 0) noexcept {
    return qHash(gesture.id, seed);
}

struct GestureInfoIdentity {
    QUuid operator()(const GestureInfo &gesture) const { return gesture.id; }
};

// Gestures in their overall order, unique by identifier.
using GestureSet = OrderedSet<GestureInfo, GestureInfoIdentity>;

// The upper-case text of a UUID, without braces.
QString uuidText(const QUuid &id);

namespace detail {
// Reads a pattern, reporting the direction library's failures as DecodingError.
GesturePattern patternFromJson(const QJsonValue &value, const QString &codingPath);
QList<GestureAction> actionsFromJson(const QJsonValue &value, const QString &codingPath);
QJsonArray actionsToJson(const QList<GestureAction> &actions);
} // namespace detail

} // namespace sorvel

template <> struct std::hash<sorvel::GestureInfo> {
    size_t operator()(const sorvel::GestureInfo &gesture) const noexcept { return qHash(gesture); }
};
