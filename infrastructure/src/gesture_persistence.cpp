#include "sorvel/infrastructure/gesture_persistence.h"

#include "json_document.h"
#include "sorvel/core/defaults_keys.h"

#include <QJsonArray>

namespace sorvel {

DefaultsGesturePersistence::DefaultsGesturePersistence(UserDefaults &defaults) : m_defaults(defaults) {}

QList<GestureInfo> DefaultsGesturePersistence::load() {
    const auto data = m_defaults.get(DefaultsKeys::Stores::registeredGestures);
    if (!data) {
        return {};
    }
    try {
        const auto array = json::parseArray(*data);
        QList<GestureInfo> gestures;
        gestures.reserve(array.size());
        for (qsizetype index = 0; index < array.size(); ++index) {
            gestures.append(GestureInfo::fromJson(array.at(index), QStringLiteral("[%1]").arg(index)));
        }
        return gestures;
    } catch (const DecodingError &error) {
        // Keep the unreadable data aside before the entry goes, so nothing the user had is lost for good.
        m_defaults.set(DefaultsKeys::Stores::registeredGesturesUnreadableBackup, data);
        m_defaults.reset(DefaultsKeys::Stores::registeredGestures);
        throw GesturePersistenceError(error, DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name);
    }
}

void DefaultsGesturePersistence::save(const QList<GestureInfo> &gestures) {
    QJsonArray array;
    for (const auto &gesture : gestures) {
        array.append(gesture.toJson());
    }
    m_defaults.set(DefaultsKeys::Stores::registeredGestures, std::optional(json::compact(array)));
}

} // namespace sorvel
