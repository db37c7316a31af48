#pragma once

#include "features/sidebar/application_bundle.h"

#include "runtime/application_querying.h"
#include "sorvel/core/app_info.h"
#include "sorvel/core/registered_apps_store_protocol.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace sorvel::features {

// Which record describes an installed application, and which name to show for an application known only by its
// bundle identifier. Keeps nothing between calls.
class ApplicationDisplayNameResolver {
public:
    ApplicationDisplayNameResolver() = delete;

    // The record of the application whose desktop entry is at the URL: enabled, following the global modifier keys.
    // None when no entry can be read there or it names no application.
    static std::optional<AppInfo> appInfo(const QUrl &appURL);

    // The entry's translated Name, else its untranslated Name, else the file's name without its extension.
    static QString displayName(const ApplicationBundle &bundle, const QUrl &fallbackURL);

    // The registered name (even an empty one), else the first running copy's non-empty name, else the installed
    // entry's name, else the identifier itself. Identifiers are compared exactly. GUI thread only.
    static QString displayName(const QString &bundleIdentifier, const RegisteredAppsStoreProtocol *registeredAppsStore,
                               const runtime::ApplicationQuerying &applicationQuery);

    // The last path component of a URL without its extension ("Some Tool.app" gives "Some Tool").
    static QString baseName(const QUrl &url);
};

} // namespace sorvel::features
