#pragma once

#include "sorvel/core/gesture_info.h"
#include "sorvel/core/gesture_scope.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace sorvel {

// The gestures store's index: per scope its gestures in scope order (scopes in order of first appearance; a scope
// without gestures is dropped). Gestures by identifier are the store's own set's to find.
class GestureStoreCache {
public:
    // Replaces the whole index by one built from the set, in its order.
    void rebuild(const GestureSet &gestures);
    // Appends the gesture to its scope's list (unless its id is there).
    void insert(const GestureInfo &gesture);
    // insert() for each gesture in turn, leaving each scope's list no larger than its gestures.
    void insertAll(const QList<GestureInfo> &gestures);
    // Removes the gesture from its own scope's list.
    void remove(const GestureInfo &gesture);
    // Same scope: replaced in place. New scope: removed from the old list and appended to the new one.
    void update(const GestureInfo &oldValue, const GestureInfo &newValue);

    const GestureSet *gesturesByScope(const GestureScope &scope) const;
    // Scopes in order of first appearance.
    const QList<GestureScope> &scopes() const { return m_scopeOrder; }

private:
    QList<GestureScope> m_scopeOrder;
    QHash<GestureScope, GestureSet> m_gesturesByScope;
};

} // namespace sorvel
