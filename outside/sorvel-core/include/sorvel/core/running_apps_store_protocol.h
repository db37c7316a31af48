#pragma once

#include "sorvel/core/app_info.h"
#include "sorvel/core/observable_store.h"

#include <QList>

#include <optional>

namespace sorvel {

// The running ordinary applications that have a bundle identifier and a name, sorted by name.
class RunningAppsStoreProtocol : public ObservableStore {
public:
    virtual QList<AppInfo> runningApps() const = 0;
};

// The frontmost application as a shared-model record.
class FrontmostApplicationQuerying {
public:
    virtual ~FrontmostApplicationQuerying() = default;
    virtual std::optional<AppInfo> frontmostApp() const = 0;
};

} // namespace sorvel
