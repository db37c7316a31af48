#pragma once

#include "foundation/observation.h"
#include "foundation/scheduler.h"
#include "sorvel/core/gestures_store_protocol.h"
#include "sorvel/core/log_channel.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/infrastructure/background_executor.h"
#include "sorvel/infrastructure/gesture_persistence.h"
#include "sorvel/infrastructure/gesture_storage_tally.h"
#include "sorvel/infrastructure/gesture_store_cache.h"
#include "sorvel/infrastructure/save_scheduler.h"

#include <memory>

namespace sorvel {

// The single owner of the user's gestures: one overall order (the order that is saved) and an index per scope (the
// order lists and the matching tree see). A scope never holds two gestures with equal patterns. Loads the stored
// list when made and installs the three default global gestures whenever it starts out empty.
//
// Every change does, in this order: announce willChange, assign the set, bring the index up to date, announce
// didChange (and deliver the new set to allGestures observers), schedule the save of a snapshot. Pending saves are
// flushed when the store is destroyed. Nothing is added or changed past the store-wide bounds (`bounds`). GUI
// thread only.
class GesturesStore final : public GesturesStoreProtocol {
public:
    GesturesStore(std::shared_ptr<GesturePersistence> persistence, foundation::Scheduler &scheduler,
                  foundation::Duration saveDebounceDuration, LogChannel logger,
                  std::shared_ptr<const StringLookup> strings, StorageBounds bounds = {},
                  std::shared_ptr<BackgroundExecutor> background = {});
    ~GesturesStore() override;
    GesturesStore(const GesturesStore &) = delete;
    GesturesStore &operator=(const GesturesStore &) = delete;

    GestureSet allGestures() const override { return m_allGestures; }
    QList<GestureInfo> gestures(const GestureScope &scope) const override;
    std::optional<GestureInfo> gesture(const QUuid &id) const override;
    std::optional<GestureInfo> findDuplicate(const GesturePattern &pattern, const GestureScope &scope,
                                             const std::optional<QUuid> &excludingIdentifier) const override;
    bool add(const GestureInfo &gesture) override;
    qsizetype addAll(const QList<GestureInfo> &gestures) override;
    void remove(const GestureInfo &gesture) override;
    bool update(const GestureInfo &gesture) override;
    void move(const GestureScope &scope, const std::set<qsizetype> &offsets, qsizetype destination) override;
    void resetGlobalGesturesToDefaults() override;
    std::optional<StorageBoundExceeded> exceededBound(const QList<GestureInfo> &gestures) const override;
    // How much the gestures take as they are saved.
    StorageUsage usage() const { return tally().usage(); }
    const StorageBounds &bounds() const { return m_bounds; }

    foundation::ObservationToken observeWillChange(std::function<void()> observer) override {
        return m_changes.observeWillChange(std::move(observer));
    }
    foundation::ObservationToken observeDidChange(std::function<void()> observer) override {
        return m_changes.observeDidChange(std::move(observer));
    }
    // Delivers every newly assigned set, once the index is up to date.
    [[nodiscard]] foundation::ObservationToken observeAllGestures(std::function<void(const GestureSet &)> observer) {
        return m_allGesturesObservers.observe(std::move(observer));
    }

    // The scope's set from the index (empty when none).
    GestureSet gestureSet(const GestureScope &scope) const;
    const GestureStoreCache &cache() const { return m_cache; }

    // Writes a pending save now (the program calls it when it quits); answers whether one was pending.
    bool flushPendingSave() { return m_saveScheduler.flush(); }
    // Hears whether each save went through (see SaveScheduler::setOutcomeHandler).
    void setSaveOutcomeHandler(SaveScheduler::OutcomeHandler handler) {
        m_saveScheduler.setOutcomeHandler(std::move(handler));
    }
    bool hasPendingSave() const { return m_saveScheduler.hasPendingSave(); }
    // See SaveScheduler::prepareForExit().
    void prepareSavesForExit() { m_saveScheduler.prepareForExit(); }
    // Where the stored gestures were kept aside when they could not be read at load (a settings entry).
    const std::optional<QString> &unreadableDataBackupKey() const { return m_unreadableDataBackupKey; }

private:
    void load();
    // Announces, assigns, lets `updateIndex` bring the index up to date, announces again and schedules the save.
    template <typename UpdateIndex> void assign(GestureSet gestures, UpdateIndex updateIndex);
    void scheduleSave();
    bool isDuplicate(const GestureInfo &gesture, bool skipSameIdentifier) const;
    // exceededBound(), logging a refusal.
    bool passesBound(const QList<GestureInfo> &gestures) const;
    // The tally of the gestures as they stand; counted here and now while the count made at load is still out.
    GestureStorageTally &tally() const;
    // Takes the count made at load off the GUI thread, unless the gestures were counted since.
    void adoptLoadedTally(GestureStorageTally tally);
    void warnWhenPastBounds() const;

    GestureSet m_allGestures;
    GestureStoreCache m_cache;
    std::shared_ptr<GesturePersistence> m_persistence;
    LogChannel m_logger;
    std::shared_ptr<const StringLookup> m_strings;
    StorageBounds m_bounds;
    // Kept up to date gesture by gesture; counted at load on the background executor when there is one (a person
    // at the bound stores ten thousand gestures, and measuring each as saved held up the start by a third).
    mutable GestureStorageTally m_tally;
    mutable bool m_tallyPending = false;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    std::optional<QString> m_unreadableDataBackupKey;
    StoreChangeNotifier m_changes;
    foundation::ObserverList<GestureSet> m_allGesturesObservers;
    // Last, so that it is destroyed (and flushes) first, while everything a save needs still exists.
    SaveScheduler m_saveScheduler;
};

} // namespace sorvel
