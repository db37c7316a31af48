#include "sorvel/infrastructure/registered_apps_persistence.h"

#include "json_document.h"
#include "sorvel/core/defaults_keys.h"

#include <QJsonArray>

namespace sorvel {

DefaultsRegisteredAppsPersistence::DefaultsRegisteredAppsPersistence(UserDefaults &defaults) : m_defaults(defaults) {}

QList<AppInfo> DefaultsRegisteredAppsPersistence::load() {
    const auto data = m_defaults.get(DefaultsKeys::Stores::registeredApps);
    if (!data) {
        return {};
    }
    try {
        const auto array = json::parseArray(*data);
        QList<AppInfo> apps;
        apps.reserve(array.size());
        for (qsizetype index = 0; index < array.size(); ++index) {
            apps.append(AppInfo::fromJson(array.at(index), QStringLiteral("[%1]").arg(index)));
        }
        return apps;
    } catch (const DecodingError &error) {
        m_defaults.set(DefaultsKeys::Stores::registeredAppsUnreadableBackup, data);
        throw RegisteredAppsPersistenceError(error, DefaultsKeys::Stores::registeredAppsUnreadableBackup.name);
    }
}

void DefaultsRegisteredAppsPersistence::save(const QList<AppInfo> &apps) {
    QJsonArray array;
    for (const auto &app : apps) {
        array.append(app.toJson());
    }
    m_defaults.set(DefaultsKeys::Stores::registeredApps, std::optional(json::compact(array)));
}

} // namespace sorvel
