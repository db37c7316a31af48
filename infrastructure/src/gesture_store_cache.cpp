#include "sorvel/infrastructure/gesture_store_cache.h"

namespace sorvel {

void GestureStoreCache::rebuild(const GestureSet &gestures) {
    QList<GestureScope> scopeOrder;
    QHash<GestureScope, GestureSet> byScope;
    QHash<QUuid, GestureInfo> byIdentifier;
    byIdentifier.reserve(gestures.size());
    for (const auto &gesture : gestures) {
        auto it = byScope.find(gesture.scope);
        if (it == byScope.end()) {
            scopeOrder.append(gesture.scope);
            it = byScope.insert(gesture.scope, GestureSet());
        }
        it->append(gesture);
        byIdentifier.insert(gesture.id, gesture);
    }
    m_scopeOrder = std::move(scopeOrder);
    m_gesturesByScope = std::move(byScope);
    m_gesturesByIdentifier = std::move(byIdentifier);
}

void GestureStoreCache::insert(const GestureInfo &gesture) {
    auto it = m_gesturesByScope.find(gesture.scope);
    if (it == m_gesturesByScope.end()) {
        m_scopeOrder.append(gesture.scope);
        it = m_gesturesByScope.insert(gesture.scope, GestureSet());
    }
    it->append(gesture);
    m_gesturesByIdentifier.insert(gesture.id, gesture);
}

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
    m_gesturesByIdentifier.remove(gesture.id);
}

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
    m_gesturesByIdentifier.insert(newValue.id, newValue);
}

const GestureSet *GestureStoreCache::gesturesByScope(const GestureScope &scope) const {
    const auto it = m_gesturesByScope.constFind(scope);
    return it == m_gesturesByScope.cend() ? nullptr : &*it;
}

const GestureInfo *GestureStoreCache::gesture(const QUuid &id) const {
    const auto it = m_gesturesByIdentifier.constFind(id);
    return it == m_gesturesByIdentifier.cend() ? nullptr : &*it;
}

} // namespace sorvel
