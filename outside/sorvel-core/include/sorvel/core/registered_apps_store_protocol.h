#pragma once

#include "sorvel/core/app_info.h"
#include "sorvel/core/observable_store.h"
#include "sorvel/core/required_modifier_keys.h"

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
    virtual void remove(const AppInfo &app) = 0;
    // First-run seeding of the default applications.
    virtual void ensureDefaultApps() = 0;
    // False when the application is not registered.
    virtual bool setEnabled(bool enabled, const AppInfo &app) = 0;
    virtual void setModifierKeys(RequiredModifierKeys keys, const AppInfo &app) = 0;
    virtual bool contains(const QString &bundleIdentifier) const = 0;
};

} // namespace sorvel
