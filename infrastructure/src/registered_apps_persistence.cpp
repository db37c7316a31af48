#include "sorvel/infrastructure/registered_apps_persistence.h"

#include "json_document.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/localized_error.h"
#include "unreadable_data_backup.h"

namespace sorvel {

DefaultsRegisteredAppsPersistence::DefaultsRegisteredAppsPersistence(UserDefaults &defaults,
                                                                     std::shared_ptr<const foundation::WallClock> clock)
    : m_defaults(defaults), m_clock(clock ? std::move(clock) : std::make_shared<foundation::SystemWallClock>()) {}

QList<AppInfo> DefaultsRegisteredAppsPersistence::load() {
    const auto &key = DefaultsKeys::Stores::registeredApps;
    const auto &backupKey = DefaultsKeys::Stores::registeredAppsUnreadableBackup;
    const auto stored = m_defaults.value(key.name);
    if (!stored.isValid()) {
        return {};
    }
    try {
        const auto data = m_defaults.get(key);
        // Stored, but not as bytes (an edited settings file): unreadable, not absent, or it would be replaced.
        if (!data) {
            throw DecodingError::typeMismatch({}, QStringLiteral("the bytes of a JSON array"));
        }
        return json::decodeList<AppInfo>(*data);
    } catch (const DecodingError &error) {
        const QString kept = keepUnreadableData(m_defaults, key.name, backupKey.name, stored, m_clock->now());
        throw RegisteredAppsPersistenceError(error, kept);
    }
}

void DefaultsRegisteredAppsPersistence::save(const QList<AppInfo> &apps) {
    m_defaults.set(DefaultsKeys::Stores::registeredApps, std::optional(json::encodeList(apps)));
    // The settings are written to disk here, not later: a save that cannot reach the disk must fail, or the
    // change would be reported as saved and lost at the next start.
    if (!m_defaults.sync()) {
        throw LocalizedError(m_defaults.syncFailure());
    }
}

} // namespace sorvel
