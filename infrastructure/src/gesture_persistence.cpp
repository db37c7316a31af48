#include "sorvel/infrastructure/gesture_persistence.h"

#include "json_document.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/localized_error.h"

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
    // The settings are written to disk here, not later: a save that cannot reach the disk must fail, or the
    // change would be reported as saved and lost at the next start.
    if (!m_defaults.sync()) {
        throw LocalizedError(QStringLiteral("The settings file could not be written."));
    }
}

} // namespace sorvel
