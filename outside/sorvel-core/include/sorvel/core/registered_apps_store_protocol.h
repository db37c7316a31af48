#pragma once

#include "sorvel/core/app_info.h"
#include "sorvel/core/observable_store.h"
#include "sorvel/core/required_modifier_keys.h"
#include "sorvel/core/storage_bounds.h"

#include <QList>

#include <optional>

namespace sorvel {

// The registered-applications store as the screens and services reach it. Applications are identified by bundle
// identifier alone. GUI thread only.
class RegisteredAppsStoreProtocol : public ObservableStore {
public:
    virtual AppInfoSet apps() const = 0;
    virtual std::optional<AppInfo> app(const QString &bundleIdentifier) const = 0;
    // Appends the application; false when its bundle identifier is already registered.
    virtual bool add(const AppInfo &app) = 0;
    // Appends each application as add() would, in order; answers how many were added. A store may announce the
    // whole batch as one change, so that registering a thousand applications is not a thousand rebuilds.
    virtual qsizetype addAll(const QList<AppInfo> &apps) {
        qsizetype added = 0;
        for (const auto &app : apps) {
            added += add(app) ? 1 : 0;
        }
        return added;
    }
    virtual void remove(const AppInfo &app) = 0;
    // First-run seeding of the default applications.
    virtual void ensureDefaultApps() = 0;
    // False when the application is not registered.
    virtual bool setEnabled(bool enabled, const AppInfo &app) = 0;
    virtual void setModifierKeys(RequiredModifierKeys keys, const AppInfo &app) = 0;
    virtual bool contains(const QString &bundleIdentifier) const = 0;
    // The store-wide bound that registering `apps` would pass (those registered already count once); none when
    // they fit. add() and addAll() refuse what passes one: a caller asks first to tell the user which.
    virtual std::optional<StorageBoundExceeded> exceededBound(const QList<AppInfo> &apps) const {
        (void)apps;
        return std::nullopt;
    }
};

} // namespace sorvel
