#pragma once

#include "foundation/wall_clock.h"
#include "sorvel/core/app_info.h"
#include "sorvel/core/decoding_error.h"
#include "sorvel/core/user_defaults.h"

#include <QList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace sorvel {

// Where the registered-applications store loads its set from and saves it to. Both operations throw on failure.
class RegisteredAppsPersistence {
public:
    virtual ~RegisteredAppsPersistence() = default;
    virtual QList<AppInfo> load() = 0;
    virtual void save(const QList<AppInfo> &apps) = 0;
};

// The stored applications could not be decoded; `backupKey` names where their data was kept.
class RegisteredAppsPersistenceError : public std::runtime_error {
public:
    RegisteredAppsPersistenceError(DecodingError decoding, std::optional<QString> backupKey)
        : std::runtime_error(decoding.what()), m_decoding(std::move(decoding)), m_backupKey(std::move(backupKey)) {}

    const DecodingError &decodingError() const { return m_decoding; }
    const std::optional<QString> &backupKey() const { return m_backupKey; }

private:
    DecodingError m_decoding;
    std::optional<QString> m_backupKey;
};

// Keeps the applications under DefaultsKeys::Stores::registeredApps as one JSON array, in set order.
//
// Stored data that cannot be decoded is copied under a backup entry of its own, named by time after
// DefaultsKeys::Stores::registeredAppsUnreadableBackup, before RegisteredAppsPersistenceError is thrown, so neither
// the next save (which replaces the entry) nor a later episode can lose it.
class DefaultsRegisteredAppsPersistence final : public RegisteredAppsPersistence {
public:
    // `clock` names the backups of unreadable data; none: the system's.
    explicit DefaultsRegisteredAppsPersistence(UserDefaults &defaults,
                                               std::shared_ptr<const foundation::WallClock> clock = nullptr);

    QList<AppInfo> load() override;
    void save(const QList<AppInfo> &apps) override;

private:
    UserDefaults &m_defaults;
    std::shared_ptr<const foundation::WallClock> m_clock;
};

// Loads nothing and saves nothing: the test mode of the program.
class EmptyRegisteredAppsPersistence final : public RegisteredAppsPersistence {
public:
    QList<AppInfo> load() override { return {}; }
    void save(const QList<AppInfo> &) override {}
};

} // namespace sorvel
