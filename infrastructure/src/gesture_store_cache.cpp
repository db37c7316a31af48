/*
 * Groups the gestures by scope, so that one scope can be read without walking the whole set. The
 * scope order and the hash change together: a scope is in both while it has gestures and in
 * neither once its last one is removed. The caller must report each change, since nothing here
 * looks at the full set except rebuild().
 */
#include "sorvel/infrastructure/gesture_store_cache.h"

#include <QSet>

namespace sorvel {

// Scopes are ordered by their first appearance, and gestures keep their order within a scope. The
// new index is built in locals and moved in at the end, so the old one stays whole until then.
void GestureStoreCache::rebuild(const GestureSet &gestures) {
    QList<GestureScope> scopeOrder;
    QHash<GestureScope, GestureSet> byScope;
    for (const auto &gesture : gestures) {
        auto it = byScope.find(gesture.scope);
        if (it == byScope.end()) {
            scopeOrder.append(gesture.scope);
            it = byScope.insert(gesture.scope, GestureSet());
        }
        it->append(gesture);
    }
    for (auto &set : byScope) {
        set.squeeze();
    }
    m_scopeOrder = std::move(scopeOrder);
    m_gesturesByScope = std::move(byScope);
}

void GestureStoreCache::insertAll(const QList<GestureInfo> &gestures) {
    QSet<GestureScope> touched;
    for (const auto &gesture : gestures) {
        insert(gesture);
        touched.insert(gesture.scope);
    }
    // Grown append by append, a scope's list would keep up to twice the room its gestures take.
    for (const auto &scope : touched) {
        if (const auto it = m_gesturesByScope.find(scope); it != m_gesturesByScope.end()) {
            it->squeeze();
        }
    }
}

void GestureStoreCache::insert(const GestureInfo &gesture) {
    auto it = m_gesturesByScope.find(gesture.scope);
    if (it == m_gesturesByScope.end()) {
        m_scopeOrder.append(gesture.scope);
        it = m_gesturesByScope.insert(gesture.scope, GestureSet());
    }
    it->append(gesture);
}

// Looks only in the scope the argument carries, so it must be the scope the gesture is indexed
// under; with another one the entry would stay behind.
void GestureStoreCache::remove(const GestureInfo &gesture) {
    auto it = m_gesturesByScope.find(gesture.scope);
    if (it == m_gesturesByScope.end()) {
        return;
    }
    it->remove(gesture.id);
    if (it->isEmpty()) {
        m_gesturesByScope.erase(it);
        m_scopeOrder.removeOne(gesture.scope);
    }
}

// A gesture that changes scope goes to the end of its new scope; one that stays keeps its
// position.
void GestureStoreCache::update(const GestureInfo &oldValue, const GestureInfo &newValue) {
    if (oldValue.scope != newValue.scope) {
        remove(oldValue);
        insert(newValue);
        return;
    }
    auto it = m_gesturesByScope.find(newValue.scope);
    if (it != m_gesturesByScope.end()) {
        if (const auto index = it->indexOf(newValue.id)) {
            it->replace(*index, newValue);
        }
    }
}

// Null stands for a scope without gestures. The pointer leads into the hash, so it must not be
// kept across a change to the cache.
const GestureSet *GestureStoreCache::gesturesByScope(const GestureScope &scope) const {
    const auto it = m_gesturesByScope.constFind(scope);
    return it == m_gesturesByScope.cend() ? nullptr : &*it;
}

} // namespace sorvel
