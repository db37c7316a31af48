#include "sorvel/infrastructure/registered_apps_persistence.h"

#include "json_document.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/localized_error.h"

namespace sorvel {

DefaultsRegisteredAppsPersistence::DefaultsRegisteredAppsPersistence(UserDefaults &defaults) : m_defaults(defaults) {}

QList<AppInfo> DefaultsRegisteredAppsPersistence::load() {
    const auto data = m_defaults.get(DefaultsKeys::Stores::registeredApps);
    if (!data) {
        return {};
    }
    try {
        return json::decodeList<AppInfo>(*data);
    } catch (const DecodingError &error) {
        m_defaults.set(DefaultsKeys::Stores::registeredAppsUnreadableBackup, data);
        throw RegisteredAppsPersistenceError(error, DefaultsKeys::Stores::registeredAppsUnreadableBackup.name);
    }
}

void DefaultsRegisteredAppsPersistence::save(const QList<AppInfo> &apps) {
    m_defaults.set(DefaultsKeys::Stores::registeredApps, std::optional(json::encodeList(apps)));
    // The settings are written to disk here, not later: a save that cannot reach the disk must fail, or the
    // change would be reported as saved and lost at the next start.
    if (!m_defaults.sync()) {
        throw LocalizedError(QStringLiteral("The settings file could not be written."));
    }
}

} // namespace sorvel
