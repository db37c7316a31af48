/*
 * Owns the list of gestures in memory, together with an index by scope and a tally of its size. A
 * change edits a copy of the list, and where it could add a duplicate pattern or pass a limit it
 * is checked before going further. assign() then swaps the copy in, brings the index up to date,
 * tells the observers and schedules a save, so a change refused earlier alters no gesture. The
 * tally may still be under count in the background, and code that needs it goes through tally().
 */
#include "sorvel/infrastructure/gestures_store.h"

#include "sorvel/core/localized_error.h"
#include "sorvel/infrastructure/default_gestures.h"

#include "run_in_background.h"

#include <QHash>
#include <QSet>

namespace sorvel {

// The order matters: the stored gestures are loaded, the defaults fill an empty list, and only
// then is the list counted. There is no fallback for `strings`, which the defaults need.
GesturesStore::GesturesStore(std::shared_ptr<GesturePersistence> persistence, foundation::Scheduler &scheduler,
                             foundation::Duration saveDebounceDuration, LogChannel logger,
                             std::shared_ptr<const StringLookup> strings, StorageBounds bounds,
                             std::shared_ptr<BackgroundExecutor> background)
    : m_persistence(std::move(persistence)), m_logger(std::move(logger)), m_strings(std::move(strings)),
      m_bounds(bounds), m_saveScheduler(scheduler, saveDebounceDuration, m_logger) {
    load();
    // A store whose user deleted every gesture gets the defaults back at the next start.
    if (m_allGestures.isEmpty()) {
        // Going through assign() also schedules a save, so the defaults are stored like any other
        // change.
        assign(GestureSet(defaultGlobalGestures(*m_strings)), [this] { m_cache.rebuild(m_allGestures); });
    }
    if (!background) {
        m_tally.rebuild(m_allGestures.elements());
        warnWhenPastBounds();
        return;
    }
    // Counted on another thread from a copy (the gestures' data is shared read-only); a change made before the
    // count comes back counts the gestures itself, and the late count is dropped.
    m_tallyPending = true;
    const auto loaded = m_allGestures.elements();
    detail::runInBackground<GestureStorageTally>(
        *background, m_lifetime,
        [loaded] {
            GestureStorageTally counted;
            counted.rebuild(loaded);
            return counted;
        },
        [this](const AsyncResult<GestureStorageTally> &counted) {
            // After a failed count the pending flag stays set, and the next call of tally() counts
            // on this thread.
            if (counted.isSuccess()) {
                adoptLoadedTally(counted.value());
            }
        });
}

// Const, yet it may do the whole count: the first caller to need the tally before the background
// result arrives pays for it here. Clearing the flag is what makes adoptLoadedTally() drop the
// late result.
GestureStorageTally &GesturesStore::tally() const {
    if (m_tallyPending) {
        m_tallyPending = false;
        m_tally.rebuild(m_allGestures.elements());
        warnWhenPastBounds();
    }
    return m_tally;
}

void GesturesStore::adoptLoadedTally(GestureStorageTally tally) {
    // The pending flag is clear once the gestures were counted here. The arriving count describes
    // the list as it was at loading and would undo the changes tallied since.
    if (!m_tallyPending) {
        return;
    }
    m_tallyPending = false;
    m_tally = std::move(tally);
    warnWhenPastBounds();
}

void GesturesStore::warnWhenPastBounds() const {
    // Stored by an older version with other bounds: kept whole, but nothing more comes in.
    if (m_bounds.check(m_tally.usage())) {
        m_logger.warning(QStringLiteral("The stored gestures are past a store-wide bound; nothing more is added"));
    }
}

// Serves both adding and updating: usageWith() counts a gesture with a stored id as a replacement
// and one with a new id as an addition.
std::optional<StorageBoundExceeded> GesturesStore::exceededBound(const QList<GestureInfo> &gestures) const {
    const auto &counted = tally();
    return m_bounds.checkChange(counted.usage(), counted.usageWith(gestures));
}

// True means the change must be refused, so callers stop on true.
bool GesturesStore::passesBound(const QList<GestureInfo> &gestures) const {
    if (!exceededBound(gestures)) {
        return false;
    }
    m_logger.warning(QStringLiteral("Refused %1 gestures: they would pass a store-wide bound").arg(gestures.size()));
    return true;
}

GesturesStore::~GesturesStore() = default;

// Does not throw for the failures caught here: each leaves an empty list and an empty index, and
// the constructor carries on from there. Only unreadable data also yields a backup key, which is
// remembered so that the kept copy can be found.
void GesturesStore::load() {
    try {
        const auto loaded = m_persistence->load();
        m_allGestures = GestureSet(loaded);
        m_cache.rebuild(m_allGestures);
        m_logger.debug(QStringLiteral("Loaded %1 gestures").arg(loaded.size()));
    } catch (const GesturePersistenceError &error) {
        m_allGestures = GestureSet();
        m_cache.rebuild(m_allGestures);
        m_logger.notice(QStringLiteral("Removed incompatible gesture data: ") +
                        error.decodingError().localizedDescription());
        m_unreadableDataBackupKey = error.backupKey();
        if (error.backupKey()) {
            m_logger.notice(
                QStringLiteral("The unreadable gesture data was kept under \"%1\"").arg(*error.backupKey()));
        }
    } catch (const std::exception &error) {
        m_allGestures = GestureSet();
        m_cache.rebuild(m_allGestures);
        m_logger.error(QStringLiteral("Failed to load gestures: ") + describeError(error));
    }
}

// The order is the contract. Observers are warned while the old list is still in place; the index
// is updated after the swap, because some callers rebuild it from m_allGestures; and the change is
// announced only when list and index agree.
template <typename UpdateIndex> void GesturesStore::assign(GestureSet gestures, UpdateIndex updateIndex) {
    m_changes.notifyWillChange();
    m_allGestures = std::move(gestures);
    updateIndex();
    m_changes.notifyDidChange();
    m_allGesturesObservers.notify(m_allGestures);
    scheduleSave();
}

void GesturesStore::scheduleSave() {
    // The job holds its own snapshot and persistence, never the store.
    const auto snapshot = m_allGestures.elements();
    m_saveScheduler.schedule([snapshot, persistence = m_persistence, logger = m_logger] {
        persistence->save(snapshot);
        // Reached only when save() returned; an exception from it passes to the save scheduler.
        logger.debug(QStringLiteral("Successfully saved %1 gestures").arg(snapshot.size()));
    });
}

QList<GestureInfo> GesturesStore::gestures(const GestureScope &scope) const {
    const auto *set = m_cache.gesturesByScope(scope);
    return set ? set->elements() : QList<GestureInfo>();
}

GestureSet GesturesStore::gestureSet(const GestureScope &scope) const {
    const auto *set = m_cache.gesturesByScope(scope);
    return set ? *set : GestureSet();
}

std::optional<GestureInfo> GesturesStore::gesture(const QUuid &id) const {
    const auto *found = m_allGestures.find(id);
    return found ? std::optional<GestureInfo>(*found) : std::nullopt;
}

// The first match in scope order wins. Passing the id of a gesture being edited keeps it from
// being reported as a duplicate of itself.
std::optional<GestureInfo> GesturesStore::findDuplicate(const GesturePattern &pattern, const GestureScope &scope,
                                                        const std::optional<QUuid> &excludingIdentifier) const {
    if (const auto *set = m_cache.gesturesByScope(scope)) {
        for (const auto &candidate : *set) {
            if (candidate.pattern == pattern && (!excludingIdentifier || candidate.id != *excludingIdentifier)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

// add() passes false, so any gesture with the pattern counts. update() passes true, or a gesture
// that keeps its pattern would clash with its own stored copy.
bool GesturesStore::isDuplicate(const GestureInfo &gesture, bool skipSameIdentifier) const {
    if (const auto *set = m_cache.gesturesByScope(gesture.scope)) {
        for (const auto &candidate : *set) {
            if (skipSameIdentifier && candidate.id == gesture.id) {
                continue;
            }
            if (candidate.pattern == gesture.pattern) {
                m_logger.warning(QStringLiteral("Duplicate gesture pattern detected in scope: ") +
                                 gesture.scope.description());
                return true;
            }
        }
    }
    return false;
}

bool GesturesStore::add(const GestureInfo &gesture) {
    if (isDuplicate(gesture, false)) {
        return false;
    }
    auto gestures = m_allGestures;
    // The append is tried on the copy, so a refusal here or by the limits leaves the stored list
    // alone.
    if (!gestures.append(gesture) || passesBound({gesture})) {
        return false;
    }
    assign(std::move(gestures), [&] {
        m_cache.insert(gesture);
        tally().insert(gesture);
    });
    return true;
}

// Returns how many gestures were added. A batch with patterns P, P, Q for an empty scope adds the
// first P and Q and returns 2; if those two would pass a limit, neither is added and it returns 0.
qsizetype GesturesStore::addAll(const QList<GestureInfo> &incoming) {
    auto gestures = m_allGestures;
    // Room for the whole batch at once: grown append by append, the list kept up to twice the room it needs.
    gestures.reserve(gestures.size() + incoming.size());
    // The patterns of every scope the batch touches, the batch's own included: one lookup per gesture.
    QHash<GestureScope, QSet<GesturePattern>> patternsByScope;
    QList<GestureInfo> added;
    for (const auto &gesture : incoming) {
        auto patterns = patternsByScope.find(gesture.scope);
        if (patterns == patternsByScope.end()) {
            QSet<GesturePattern> present;
            // Filled from the index at the first gesture of each scope. The index does not change
            // during the loop, so the batch's own patterns have to be added by hand further down.
            if (const auto *set = m_cache.gesturesByScope(gesture.scope)) {
                for (const auto &stored : *set) {
                    present.insert(stored.pattern);
                }
            }
            patterns = patternsByScope.insert(gesture.scope, present);
        }
        if (patterns->contains(gesture.pattern)) {
            m_logger.warning(QStringLiteral("Duplicate gesture pattern detected in scope: ") +
                             gesture.scope.description());
            continue;
        }
        if (!gestures.append(gesture)) {
            continue;
        }
        // Done only after the append succeeded, so a refused gesture does not block a later one
        // with the same pattern.
        patterns->insert(gesture.pattern);
        added.append(gesture);
    }
    // All or nothing: half an import is worse than none.
    if (added.isEmpty() || passesBound(added)) {
        return 0;
    }
    assign(std::move(gestures), [&] {
        m_cache.insertAll(added);
        for (const auto &gesture : added) {
            tally().insert(gesture);
        }
    });
    return added.size();
}

bool GesturesStore::update(const GestureInfo &gesture) {
    const auto index = m_allGestures.indexOf(gesture.id);
    if (!index) {
        return false;
    }
    // A copy of the stored gesture, since the index needs the old scope to find the entry when the
    // scope changes.
    const GestureInfo oldValue = m_allGestures.at(*index);
    // The duplicate check looks in the scope the gesture is going to, which may differ from the
    // one it is stored under.
    if (isDuplicate(gesture, true) || passesBound({gesture})) {
        return false;
    }
    auto gestures = m_allGestures;
    gestures.replace(*index, gesture);
    assign(std::move(gestures), [&] {
        m_cache.update(oldValue, gesture);
        // Inserting a known id replaces its earlier count, so no removal is needed first.
        tally().insert(gesture);
    });
    return true;
}

void GesturesStore::remove(const GestureInfo &gesture) {
    auto gestures = m_allGestures;
    const auto removed = gestures.remove(gesture.id);
    // An unknown id ends here, with no notification and no save.
    if (!removed) {
        return;
    }
    // The stored copy, with its stored scope, leaves the index: the caller's copy may carry another scope.
    assign(std::move(gestures), [&] {
        m_cache.remove(*removed);
        // If the count was still pending, tally() counts the list already without this gesture,
        // and the removal then finds no entry to subtract.
        tally().remove(removed->id);
    });
}

// Offsets and destination are positions in the scope's list as it was before the move. Offsets
// outside the list match no position and have no effect.
void GesturesStore::move(const GestureScope &scope, const std::set<qsizetype> &offsets, qsizetype destination) {
    const auto list = gestures(scope);
    const auto size = list.size();
    destination = std::clamp<qsizetype>(destination, 0, size);
    QList<GestureInfo> moved;
    QList<GestureInfo> remaining;
    // Counts the staying gestures ahead of the destination, because taking the moved ones out
    // shifts it. For A B C D with offset 0 and destination 3, B and C are counted, giving 2, and
    // the result is B C A D.
    qsizetype insertion = 0;
    for (qsizetype position = 0; position < size; ++position) {
        if (offsets.contains(position)) {
            moved.append(list.at(position));
        } else {
            if (position < destination) {
                ++insertion;
            }
            remaining.append(list.at(position));
        }
    }
    QList<GestureInfo> reordered = remaining.mid(0, insertion);
    reordered.append(moved);
    reordered.append(remaining.mid(insertion));

    // The scope's gestures go to the end of the full list, behind those of the other scopes. Order
    // within each scope is what is kept, not the position of one scope among the others.
    GestureSet gestures;
    gestures.reserve(m_allGestures.size());
    for (const auto &gesture : m_allGestures) {
        if (gesture.scope != scope) {
            gestures.append(gesture);
        }
    }
    for (const auto &gesture : reordered) {
        gestures.append(gesture);
    }
    // The gestures are the same and only their order differs, so the tally, counted or pending,
    // stays right.
    assign(std::move(gestures), [this] { m_cache.rebuild(m_allGestures); });
}

// Gestures of applications are kept in their order, and the global ones are replaced by a new set
// of defaults placed after them.
void GesturesStore::resetGlobalGesturesToDefaults() {
    GestureSet gestures;
    for (const auto &gesture : m_allGestures) {
        if (gesture.scope.isApp()) {
            gestures.append(gesture);
        }
    }
    for (const auto &gesture : defaultGlobalGestures(*m_strings)) {
        gestures.append(gesture);
    }
    assign(std::move(gestures), [this] {
        m_cache.rebuild(m_allGestures);
        // Clearing the flag makes a background count of the old list be dropped. Everything is
        // counted anew, as global gestures both left and came in.
        m_tallyPending = false;
        m_tally.rebuild(m_allGestures.elements());
    });
    m_logger.info(QStringLiteral("Reset global gestures to defaults"));
}

} // namespace sorvel
