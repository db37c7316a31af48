#pragma once

#include "sorvel/core/gesture_info.h"
#include "sorvel/core/gesture_scope.h"
#include "sorvel/core/observable_store.h"
#include "sorvel/core/storage_bounds.h"

#include <QList>
#include <QUuid>

#include <optional>
#include <set>

namespace sorvel {

// The gestures store as the screens and services reach it. GUI thread only.
class GesturesStoreProtocol : public ObservableStore {
public:
    // Every gesture, in the overall (saved) order.
    virtual GestureSet allGestures() const = 0;
    // The scope's gestures in scope order; empty when it has none.
    virtual QList<GestureInfo> gestures(const GestureScope &scope) const = 0;
    virtual std::optional<GestureInfo> gesture(const QUuid &id) const = 0;
    // The first gesture of the scope, in scope order, with an equal pattern whose id is not `excludingIdentifier`.
    virtual std::optional<GestureInfo> findDuplicate(const GesturePattern &pattern, const GestureScope &scope,
                                                     const std::optional<QUuid> &excludingIdentifier) const = 0;
    // Adds the gesture unless its scope already has its pattern or its id is stored; true when added.
    virtual bool add(const GestureInfo &gesture) = 0;
    // Adds each gesture in order as add() would, each one seeing those added before it; answers how many were
    // added. A store may announce the whole batch as one change: an import of thousands of gestures must not
    // rebuild everything that watches the store once per gesture.
    virtual qsizetype addAll(const QList<GestureInfo> &gestures) {
        qsizetype added = 0;
        for (const auto &gesture : gestures) {
            added += add(gesture) ? 1 : 0;
        }
        return added;
    }
    // Removes the stored gesture with the same id, if any.
    virtual void remove(const GestureInfo &gesture) = 0;
    // Replaces the stored gesture with the same id, under the same pattern rule with itself excluded.
    virtual bool update(const GestureInfo &gesture) = 0;
    // Moves the gestures at `offsets` of the scope's list before the one at `destination` (the list's length: to
    // the end).
    virtual void move(const GestureScope &scope, const std::set<qsizetype> &offsets, qsizetype destination) = 0;
    virtual void resetGlobalGesturesToDefaults() = 0;
    // The store-wide bound that storing `gestures` would pass, each in place of the stored gesture with its id or
    // in addition; none when they fit. add(), addAll() and update() refuse what passes one: a caller asks first to
    // tell the user which.
    virtual std::optional<StorageBoundExceeded> exceededBound(const QList<GestureInfo> &gestures) const {
        (void)gestures;
        return std::nullopt;
    }
};

} // namespace sorvel
