/*
 * Holds the registered applications in memory, with an index by bundle identifier for lookups, and
 * saves them when they change. A change is made on a copy of the set and handed to assign(), which
 * swaps it in, rebuilds the index and tells the observers; a debounced save of a snapshot then
 * follows. Stored data is loaded during construction, while ensureDefaultApps() is a separate call
 * that seeds the first set together with its gestures. A flag in the settings records that seeding
 * is done.
 */
#include "sorvel/infrastructure/registered_apps_store.h"

#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/localized_error.h"
#include "sorvel/infrastructure/default_gestures.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/import_export_errors.h"

#include <QJsonDocument>
#include <QSet>

namespace sorvel {

// The save scheduler copies the logger from m_logger, as the parameter has been moved from by
// then. The member order in the class must therefore keep m_logger ahead of m_saveScheduler.
RegisteredAppsStore::RegisteredAppsStore(std::shared_ptr<RegisteredAppsPersistence> persistence,
                                         std::weak_ptr<GesturesStore> gesturesStore, UserDefaults &defaults,
                                         foundation::Scheduler &scheduler, foundation::Duration saveDebounceDuration,
                                         LogChannel logger, std::shared_ptr<const StringLookup> strings,
                                         std::function<DesktopApplicationDefaults()> desktopDefaults,
                                         StorageBounds bounds)
    : m_gesturesStore(std::move(gesturesStore)), m_persistence(std::move(persistence)), m_defaults(defaults),
      m_logger(std::move(logger)), m_strings(std::move(strings)), m_bounds(bounds),
      m_desktopDefaults(std::move(desktopDefaults)),
      m_saveScheduler(scheduler, saveDebounceDuration, m_logger) {
    // Loading sets the apps without assign(), as nobody can be observing a store that is still
    // being constructed.
    loadApps();
}

namespace {
// Bytes the application takes in the saved JSON array, its separator included.
qint64 encodedAppSize(const AppInfo &app) {
    return QJsonDocument(app.toJson()).toJson(QJsonDocument::Compact).size() + 1;
}
} // namespace

StorageUsage RegisteredAppsStore::usage() const {
    StorageUsage usage;
    usage.applications = m_apps.size();
    // The brackets of the array.
    usage.applicationJsonBytes = 2;
    // Every app is counted with a comma, though the last one has none, so a filled array comes out
    // one byte high: two apps of 100 bytes take 203 bytes but count as 204.
    for (const auto &app : m_apps) {
        usage.applicationJsonBytes += encodedAppSize(app);
    }
    return usage;
}

// Works out what the store would hold after adding the list. Apps already stored or repeated
// within the list count for nothing, because adding skips them: with A stored, the list A, B, B
// counts as one more application.
std::optional<StorageBoundExceeded> RegisteredAppsStore::exceededBound(const QList<AppInfo> &apps) const {
    const StorageUsage current = usage();
    StorageUsage next = current;
    QSet<QString> counted;
    for (const auto &app : apps) {
        if (contains(app.bundleIdentifier) || counted.contains(app.bundleIdentifier)) {
            continue;
        }
        counted.insert(app.bundleIdentifier);
        ++next.applications;
        next.applicationJsonBytes += encodedAppSize(app);
    }
    return m_bounds.checkChange(current, next);
}

// True means refused: the caller must stop and leave the store as it is. The refusal is logged
// here.
bool RegisteredAppsStore::passesBound(const QList<AppInfo> &apps) const {
    if (!exceededBound(apps)) {
        return false;
    }
    m_logger.warning(QStringLiteral("Refused %1 applications: they would pass a store-wide bound").arg(apps.size()));
    return true;
}

// Destroying the save scheduler flushes it, so a change still waiting for its delay is written
// rather than lost. The job owns all it needs and does not reach back into this store.
RegisteredAppsStore::~RegisteredAppsStore() = default;

void RegisteredAppsStore::loadApps() {
    try {
        const auto loaded = m_persistence->load();
        m_apps = AppInfoSet(loaded);
        rebuildAppIndex();
        m_logger.debug(QStringLiteral("Loaded %1 registered apps").arg(loaded.size()));
    } catch (const RegisteredAppsPersistenceError &error) {
        failLoading(error.decodingError().localizedDescription());
        // Only this kind of error names a backup, so the key is remembered here and not in
        // failLoading().
        m_unreadableDataBackupKey = error.backupKey();
        if (error.backupKey()) {
            m_logger.notice(QStringLiteral("The unreadable app data was kept under \"%1\"").arg(*error.backupKey()));
        }
    } catch (const std::exception &error) {
        failLoading(describeError(error));
    }
}

void RegisteredAppsStore::failLoading(const QString &description) {
    m_apps = AppInfoSet();
    rebuildAppIndex();
    // Seed again on the next ensureDefaultApps().
    m_defaults.set(DefaultsKeys::Stores::didSeedDefaultApps, false);
    m_logger.error(QStringLiteral("Failed to load apps: ") + description);
}

// The order matters to observers: the first notice comes while the old apps can still be read, and
// the index is rebuilt before the second, so that app() and the set agree when they look.
void RegisteredAppsStore::assign(AppInfoSet apps) {
    m_changes.notifyWillChange();
    m_apps = std::move(apps);
    rebuildAppIndex();
    m_changes.notifyDidChange();
    m_appsObservers.notify(m_apps);
}

void RegisteredAppsStore::rebuildAppIndex() {
    QHash<QString, AppInfo> index;
    index.reserve(m_apps.size());
    for (const auto &app : m_apps) {
        index.insert(app.bundleIdentifier, app);
    }
    m_appsByBundleIdentifier = std::move(index);
}

// The job captures a snapshot and the shared persistence, not the store, so later changes cannot
// alter what it writes. Several changes within the delay end in one save of the newest snapshot.
void RegisteredAppsStore::scheduleSave() {
    const auto snapshot = m_apps.elements();
    m_saveScheduler.schedule([snapshot, persistence = m_persistence, logger = m_logger] {
        persistence->save(snapshot);
        logger.debug(QStringLiteral("Successfully saved %1 apps").arg(snapshot.size()));
    });
}

std::optional<AppInfo> RegisteredAppsStore::app(const QString &bundleIdentifier) const {
    const auto it = m_appsByBundleIdentifier.constFind(bundleIdentifier);
    return it == m_appsByBundleIdentifier.cend() ? std::nullopt : std::optional<AppInfo>(*it);
}

bool RegisteredAppsStore::add(const AppInfo &app) {
    // An app that is already stored skips the bound check: it would add nothing, and is logged as
    // a duplicate below instead.
    if (!contains(app.bundleIdentifier) && passesBound({app})) {
        return false;
    }
    auto apps = m_apps;
    const bool added = apps.append(app);
    if (!added) {
        m_logger.warning(QStringLiteral("Duplicate app registration attempted: ") + app.bundleIdentifier);
    }
    // Observers are notified even for a duplicate, as in remove() for an unknown app; only the
    // save depends on a real change.
    assign(std::move(apps));
    if (added) {
        scheduleSave();
    }
    return added;
}

// Returns how many apps were new: with A stored, the list A, B, B gives 1. Zero can mean a refused
// list as well as one with nothing new.
qsizetype RegisteredAppsStore::addAll(const QList<AppInfo> &incoming) {
    // All or nothing: half an import is worse than none.
    if (passesBound(incoming)) {
        return 0;
    }
    auto apps = m_apps;
    qsizetype added = 0;
    for (const auto &app : incoming) {
        if (apps.append(app)) {
            ++added;
        } else {
            m_logger.warning(QStringLiteral("Duplicate app registration attempted"));
        }
    }
    if (added > 0) {
        assign(std::move(apps));
        scheduleSave();
    }
    return added;
}

void RegisteredAppsStore::remove(const AppInfo &app) {
    auto apps = m_apps;
    const bool removed = apps.remove(app.bundleIdentifier).has_value();
    assign(std::move(apps));
    if (removed) {
        scheduleSave();
    }
}

// The result tells whether the app is registered, not whether anything changed: setting the
// present state again returns true without a notice or a save. Only the identifier of the argument
// is used, so an outdated copy held by the caller cannot overwrite other stored fields.
bool RegisteredAppsStore::setEnabled(bool enabled, const AppInfo &app) {
    const auto index = m_apps.indexOf(app.bundleIdentifier);
    if (!index) {
        return false;
    }
    auto stored = m_apps.at(*index);
    if (stored.isEnabled == enabled) {
        return true;
    }
    stored.isEnabled = enabled;
    auto apps = m_apps;
    apps.replace(*index, stored);
    assign(std::move(apps));
    scheduleSave();
    return true;
}

void RegisteredAppsStore::setModifierKeys(RequiredModifierKeys keys, const AppInfo &app) {
    const auto index = m_apps.indexOf(app.bundleIdentifier);
    if (!index) {
        return;
    }
    auto stored = m_apps.at(*index);
    if (stored.requiredModifierKeys == keys) {
        return;
    }
    stored.requiredModifierKeys = keys;
    auto apps = m_apps;
    // Replacing at the same index keeps the app's place in the list.
    apps.replace(*index, stored);
    assign(std::move(apps));
    scheduleSave();
}

// Once the flag is set, an empty list is respected, so a user who removed every app does not get
// the defaults back. Apps that exist without the flag only cause it to be set.
void RegisteredAppsStore::ensureDefaultApps() {
    if (m_defaults.get(DefaultsKeys::Stores::didSeedDefaultApps)) {
        return;
    }
    if (!m_apps.isEmpty()) {
        m_defaults.set(DefaultsKeys::Stores::didSeedDefaultApps, true);
        return;
    }
    // The desktop is asked only now, on the first start: a later change of its defaults leaves the user's set alone.
    const auto seeds = m_desktopDefaults ? defaultAppSeeds(m_desktopDefaults()) : defaultAppSeeds();
    AppInfoSet seeded;
    for (const auto &seed : seeds) {
        seeded.append(AppInfo{seed.bundleIdentifier, seed.displayName, true, RequiredModifierKeys::none()});
    }
    // The apps must be in place first, since saveSeededApps() writes m_apps. That save is
    // immediate and not debounced, because the flag below depends on its result.
    assign(std::move(seeded));
    const bool saved = saveSeededApps();

    for (const auto &seed : seeds) {
        // The gestures store is held weakly; if it is gone, the seeded apps simply stay without
        // preset gestures.
        const auto gesturesStore = m_gesturesStore.lock();
        if (!gesturesStore) {
            break;
        }
        for (const auto &preset : seed.gestures) {
            // A preset the store refuses (its pattern is taken) is simply left out.
            gesturesStore->add(GestureInfo::make(m_strings->string(preset.localizationKey, gesturesStringTable),
                                                 preset.pattern, {preset.action},
                                                 GestureScope::app(seed.bundleIdentifier)));
        }
    }
    // The flag is true only if the save succeeded, so a later start that finds no apps seeds
    // again.
    m_defaults.set(DefaultsKeys::Stores::didSeedDefaultApps, saved);
}

// The lists are compared by index, so the refreshed list must keep the length and order of the
// stored one. If no name differs, observers are not disturbed and nothing is written.
void RegisteredAppsStore::refreshDesktopEntryNames(const WrittenDesktopEntryName &writtenName) {
    const auto stored = m_apps.elements();
    const auto refreshed = refreshedDesktopEntryNames(stored, writtenName);
    qsizetype changed = 0;
    for (qsizetype index = 0; index < stored.size(); ++index) {
        changed += stored.at(index).displayName != refreshed.at(index).displayName ? 1 : 0;
    }
    if (changed == 0) {
        return;
    }
    assign(AppInfoSet(refreshed));
    scheduleSave();
    m_logger.notice(QStringLiteral("Read the names of %1 apps again from their desktop entries").arg(changed));
}

bool RegisteredAppsStore::saveSeededApps() {
    try {
        m_persistence->save(m_apps.elements());
        m_logger.debug(QStringLiteral("Successfully seeded %1 default apps").arg(m_apps.size()));
        // This save bypasses the scheduler, so its result is passed on by hand to reach the same
        // outcome handler; no value stands for success.
        m_saveScheduler.reportOutcome(std::nullopt);
        return true;
    } catch (const std::exception &error) {
        m_logger.error(QStringLiteral("Failed to save default apps: ") + describeError(error));
        m_defaults.set(DefaultsKeys::Stores::didSeedDefaultApps, false);
        m_saveScheduler.reportOutcome(describeError(error));
        return false;
    }
}

} // namespace sorvel
