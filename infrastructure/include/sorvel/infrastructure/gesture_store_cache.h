#pragma once

#include "sorvel/core/gesture_info.h"
#include "sorvel/core/gesture_scope.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace sorvel {

// The gestures store's index: per scope its gestures in scope order (scopes in order of first appearance; a scope
// without gestures is dropped), and every gesture by identifier.
class GestureStoreCache {
public:
    // Replaces the whole index by one built from the set, in its order.
    void rebuild(const GestureSet &gestures);
    // Appends the gesture to its scope's list (unless its id is there) and maps its id.
    void insert(const GestureInfo &gesture);
    // Removes the gesture from its own scope's list and the id map.
    void remove(const GestureInfo &gesture);
    // Same scope: replaced in place. New scope: removed from the old list and appended to the new one.
    void update(const GestureInfo &oldValue, const GestureInfo &newValue);

    const GestureSet *gesturesByScope(const GestureScope &scope) const;
    const GestureInfo *gesture(const QUuid &id) const;
    // Scopes in order of first appearance.
    const QList<GestureScope> &scopes() const { return m_scopeOrder; }
    qsizetype identifierCount() const { return m_gesturesByIdentifier.size(); }

private:
    QList<GestureScope> m_scopeOrder;
    QHash<GestureScope, GestureSet> m_gesturesByScope;
    QHash<QUuid, GestureInfo> m_gesturesByIdentifier;
};

} // namespace sorvel
