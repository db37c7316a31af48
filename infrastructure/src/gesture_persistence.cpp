#include "sorvel/infrastructure/gesture_persistence.h"

#include "json_document.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/localized_error.h"
#include "unreadable_data_backup.h"

namespace sorvel {

DefaultsGesturePersistence::DefaultsGesturePersistence(UserDefaults &defaults,
                                                       std::shared_ptr<const foundation::WallClock> clock)
    : m_defaults(defaults), m_clock(clock ? std::move(clock) : std::make_shared<foundation::SystemWallClock>()) {}

QList<GestureInfo> DefaultsGesturePersistence::load() {
    const auto &key = DefaultsKeys::Stores::registeredGestures;
    const auto &backupKey = DefaultsKeys::Stores::registeredGesturesUnreadableBackup;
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
        return json::decodeList<GestureInfo>(*data);
    } catch (const DecodingError &error) {
        // Keep the unreadable value aside, as it was stored, before the entry goes, so nothing the user had is
        // lost for good.
        const QString kept = keepUnreadableData(m_defaults, key.name, backupKey.name, stored, m_clock->now());
        m_defaults.reset(key);
        throw GesturePersistenceError(error, kept);
    }
}

void DefaultsGesturePersistence::save(const QList<GestureInfo> &gestures) {
    m_defaults.set(DefaultsKeys::Stores::registeredGestures, std::optional(json::encodeList(gestures)));
    // The settings are written to disk here, not later: a save that cannot reach the disk must fail, or the
    // change would be reported as saved and lost at the next start.
    if (!m_defaults.sync()) {
        throw LocalizedError(m_defaults.syncFailure());
    }
}

} // namespace sorvel
