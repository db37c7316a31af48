#include "sorvel/infrastructure/gesture_persistence.h"

#include "json_document.h"
#include "sorvel/core/defaults_keys.h"

namespace sorvel {

DefaultsGesturePersistence::DefaultsGesturePersistence(UserDefaults &defaults) : m_defaults(defaults) {}

QList<GestureInfo> DefaultsGesturePersistence::load() {
    const auto data = m_defaults.get(DefaultsKeys::Stores::registeredGestures);
    if (!data) {
        return {};
    }
    try {
        return json::decodeList<GestureInfo>(*data);
    } catch (const DecodingError &error) {
        // Keep the unreadable data aside before the entry goes, so nothing the user had is lost for good.
        m_defaults.set(DefaultsKeys::Stores::registeredGesturesUnreadableBackup, data);
        m_defaults.reset(DefaultsKeys::Stores::registeredGestures);
        throw GesturePersistenceError(error, DefaultsKeys::Stores::registeredGesturesUnreadableBackup.name);
    }
}

void DefaultsGesturePersistence::save(const QList<GestureInfo> &gestures) {
    m_defaults.set(DefaultsKeys::Stores::registeredGestures, std::optional(json::encodeList(gestures)));
}

} // namespace sorvel
