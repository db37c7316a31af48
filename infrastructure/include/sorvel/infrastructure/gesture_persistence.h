#pragma once

#include "foundation/wall_clock.h"
#include "sorvel/core/decoding_error.h"
#include "sorvel/core/gesture_info.h"
#include "sorvel/core/user_defaults.h"

#include <QList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace sorvel {

// Where the gestures store loads its list from and saves it to. Both operations throw on failure.
class GesturePersistence {
public:
    virtual ~GesturePersistence() = default;
    virtual QList<GestureInfo> load() = 0;
    virtual void save(const QList<GestureInfo> &gestures) = 0;
};

// The stored gestures could not be decoded. The stored entry is already gone; `backupKey` names where its data
// was kept.
class GesturePersistenceError : public std::runtime_error {
public:
    GesturePersistenceError(DecodingError decoding, std::optional<QString> backupKey)
        : std::runtime_error(decoding.what()), m_decoding(std::move(decoding)), m_backupKey(std::move(backupKey)) {}

    const DecodingError &decodingError() const { return m_decoding; }
    const std::optional<QString> &backupKey() const { return m_backupKey; }

private:
    DecodingError m_decoding;
    std::optional<QString> m_backupKey;
};

// Keeps the whole list as one JSON array under DefaultsKeys::Stores::registeredGestures.
//
// Data that cannot be decoded is copied under a backup entry of its own, named by time after
// DefaultsKeys::Stores::registeredGesturesUnreadableBackup, before the entry is removed, so the user's gestures can
// still be recovered by hand and a later episode never replaces an earlier backup; then GesturePersistenceError is
// thrown and the next load answers an empty list.
class DefaultsGesturePersistence final : public GesturePersistence {
public:
    // `clock` names the backups of unreadable data; none: the system's.
    explicit DefaultsGesturePersistence(UserDefaults &defaults,
                                        std::shared_ptr<const foundation::WallClock> clock = nullptr);

    QList<GestureInfo> load() override;
    void save(const QList<GestureInfo> &gestures) override;

private:
    UserDefaults &m_defaults;
    std::shared_ptr<const foundation::WallClock> m_clock;
};

// Loads nothing and saves nothing: the test mode of the program.
class EmptyGesturePersistence final : public GesturePersistence {
public:
    QList<GestureInfo> load() override { return {}; }
    void save(const QList<GestureInfo> &) override {}
};

} // namespace sorvel
