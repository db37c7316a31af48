#pragma once

#include "sorvel/core/app_info.h"
#include "sorvel/core/log_channel.h"
#include "sorvel/core/user_defaults.h"

#include <QList>

namespace sorvel {

// Where the registered-applications store loads its set from and saves it to. Both operations throw on failure.
class RegisteredAppsPersistence {
public:
    virtual ~RegisteredAppsPersistence() = default;
    virtual QList<AppInfo> load() = 0;
    virtual void save(const QList<AppInfo> &apps) = 0;
};

// Keeps the applications under DefaultsKeys::Stores::registeredApps as one JSON array, in set order.
//
// Stored data that cannot be decoded is copied under DefaultsKeys::Stores::registeredAppsUnreadableBackup before
// the decoding error is thrown, so the next save (which replaces the entry) cannot lose it.
class DefaultsRegisteredAppsPersistence final : public RegisteredAppsPersistence {
public:
    explicit DefaultsRegisteredAppsPersistence(UserDefaults &defaults);

    QList<AppInfo> load() override;
    void save(const QList<AppInfo> &apps) override;

private:
    UserDefaults &m_defaults;
};

// Loads nothing and saves nothing: the test mode of the program.
class EmptyRegisteredAppsPersistence final : public RegisteredAppsPersistence {
public:
    QList<AppInfo> load() override { return {}; }
    void save(const QList<AppInfo> &) override {}
};

} // namespace sorvel
