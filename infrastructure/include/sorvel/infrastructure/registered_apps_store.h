#pragma once

#include "foundation/observation.h"
#include "foundation/scheduler.h"
#include "sorvel/core/log_channel.h"
#include "sorvel/core/registered_apps_store_protocol.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"
#include "sorvel/infrastructure/default_gestures.h"
#include "sorvel/infrastructure/desktop_entry_names.h"
#include "sorvel/infrastructure/registered_apps_persistence.h"
#include "sorvel/infrastructure/save_scheduler.h"

#include <QHash>

#include <memory>

namespace sorvel {

class GesturesStore;

// The applications the user registered for application gestures, in user order, unique by bundle identifier, each
// with its enabled flag and required modifier keys. Every change announces willChange, assigns the set, rebuilds
// the index, announces didChange and schedules the save of a snapshot; pending saves are flushed when the store is
// destroyed. On the first run ensureDefaultApps() seeds the file manager and the web browser and adds their preset
// gestures to the gestures store, which is held weakly; `desktopDefaults`, asked only then, names this desktop's own
// two programs (none: the fallback seeds). No application is added past the store-wide bounds (`bounds`). GUI thread
// only.
class RegisteredAppsStore final : public RegisteredAppsStoreProtocol {
public:
    RegisteredAppsStore(std::shared_ptr<RegisteredAppsPersistence> persistence,
                        std::weak_ptr<GesturesStore> gesturesStore, UserDefaults &defaults,
                        foundation::Scheduler &scheduler, foundation::Duration saveDebounceDuration, LogChannel logger,
                        std::shared_ptr<const StringLookup> strings,
                        std::function<DesktopApplicationDefaults()> desktopDefaults = {}, StorageBounds bounds = {});
    ~RegisteredAppsStore() override;
    RegisteredAppsStore(const RegisteredAppsStore &) = delete;
    RegisteredAppsStore &operator=(const RegisteredAppsStore &) = delete;

    AppInfoSet apps() const override { return m_apps; }
    std::optional<AppInfo> app(const QString &bundleIdentifier) const override;
    bool add(const AppInfo &app) override;
    qsizetype addAll(const QList<AppInfo> &apps) override;
    void remove(const AppInfo &app) override;
    void ensureDefaultApps() override;
    // Right after the load: reads again from their desktop entries the names that earlier versions stored damaged
    // (see refreshedDesktopEntryNames()), and saves the set when any changed. The stored form stays as it is.
    void refreshDesktopEntryNames(const WrittenDesktopEntryName &writtenName);
    bool setEnabled(bool enabled, const AppInfo &app) override;
    void setModifierKeys(RequiredModifierKeys keys, const AppInfo &app) override;
    bool contains(const QString &bundleIdentifier) const override {
        return m_appsByBundleIdentifier.contains(bundleIdentifier);
    }
    std::optional<StorageBoundExceeded> exceededBound(const QList<AppInfo> &apps) const override;
    // How much the applications take as they are saved.
    StorageUsage usage() const;

    foundation::ObservationToken observeWillChange(std::function<void()> observer) override {
        return m_changes.observeWillChange(std::move(observer));
    }
    foundation::ObservationToken observeDidChange(std::function<void()> observer) override {
        return m_changes.observeDidChange(std::move(observer));
    }
    // Delivers the set on every assignment, including ones that leave it unchanged.
    [[nodiscard]] foundation::ObservationToken observeApps(std::function<void(const AppInfoSet &)> observer) {
        return m_appsObservers.observe(std::move(observer));
    }

    bool flushPendingSave() { return m_saveScheduler.flush(); }
    // Hears whether each save went through (see SaveScheduler::setOutcomeHandler).
    void setSaveOutcomeHandler(SaveScheduler::OutcomeHandler handler) {
        m_saveScheduler.setOutcomeHandler(std::move(handler));
    }
    bool hasPendingSave() const { return m_saveScheduler.hasPendingSave(); }
    // See SaveScheduler::prepareForExit().
    void prepareSavesForExit() { m_saveScheduler.prepareForExit(); }
    // Where the stored applications were kept aside when they could not be read at load (a settings entry).
    const std::optional<QString> &unreadableDataBackupKey() const { return m_unreadableDataBackupKey; }

private:
    void loadApps();
    void failLoading(const QString &description);
    void assign(AppInfoSet apps);
    void rebuildAppIndex();
    void scheduleSave();
    bool saveSeededApps();
    // exceededBound(), logging a refusal.
    bool passesBound(const QList<AppInfo> &apps) const;

    std::weak_ptr<GesturesStore> m_gesturesStore;
    AppInfoSet m_apps;
    QHash<QString, AppInfo> m_appsByBundleIdentifier;
    std::shared_ptr<RegisteredAppsPersistence> m_persistence;
    UserDefaults &m_defaults;
    LogChannel m_logger;
    std::shared_ptr<const StringLookup> m_strings;
    StorageBounds m_bounds;
    std::optional<QString> m_unreadableDataBackupKey;
    StoreChangeNotifier m_changes;
    foundation::ObserverList<AppInfoSet> m_appsObservers;
    std::function<DesktopApplicationDefaults()> m_desktopDefaults;
    // Last, so that it is destroyed (and flushes) first.
    SaveScheduler m_saveScheduler;
};

} // namespace sorvel
