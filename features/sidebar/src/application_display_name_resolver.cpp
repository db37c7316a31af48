/*
 * Turns bundle identifiers and desktop entry files into names to show, and a chosen file into a
 * fresh AppInfo record. Once a bundle is open, both uses prefer its translated name, then the
 * untranslated one, then the file's base name.
 */
#include "features/sidebar/application_display_name_resolver.h"

#include <QFileInfo>

namespace sorvel::features {

QString ApplicationDisplayNameResolver::baseName(const QUrl &url) {
    const QString fileName = QFileInfo(url.path()).fileName();
    // Only the last suffix goes: in "org.example.Editor.desktop" the last dot is at 18, which
    // leaves "org.example.Editor".
    const auto dot = fileName.lastIndexOf(u'.');
    // A leading dot starts a hidden name, not an extension.
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString ApplicationDisplayNameResolver::displayName(const ApplicationBundle &bundle, const QUrl &fallbackURL) {
    if (!bundle.localizedName.isEmpty()) {
        return bundle.localizedName;
    }
    if (!bundle.name.isEmpty()) {
        return bundle.name;
    }
    return baseName(fallbackURL);
}

std::optional<AppInfo> ApplicationDisplayNameResolver::appInfo(const QUrl &appURL) {
    const auto bundle = ApplicationBundle::open(appURL);
    if (!bundle || !bundle->bundleIdentifier) {
        return std::nullopt;
    }
    AppInfo app;
    app.bundleIdentifier = *bundle->bundleIdentifier;
    app.displayName = displayName(*bundle, appURL);
    app.isEnabled = true;
    app.requiredModifierKeys = RequiredModifierKeys::none();
    return app;
}

QString ApplicationDisplayNameResolver::displayName(const QString &bundleIdentifier,
                                                    const RegisteredAppsStoreProtocol *registeredAppsStore,
                                                    const runtime::ApplicationQuerying &applicationQuery) {
    // The registered name wins and is returned even when it is empty; without a store, or without
    // an entry for the identifier, the search goes on.
    if (registeredAppsStore) {
        for (const auto &app : registeredAppsStore->apps()) {
            if (app.bundleIdentifier == bundleIdentifier) {
                return app.displayName;
            }
        }
    }
    const auto running = applicationQuery.runningApplications(bundleIdentifier);
    if (!running.isEmpty()) {
        // Only the first running instance is asked; if its name is missing or empty, the
        // application's file decides.
        const auto &name = running.first().localizedName;
        if (name && !name->isEmpty()) {
            return *name;
        }
    }
    const auto url = applicationQuery.applicationURL(bundleIdentifier);
    if (!url) {
        return bundleIdentifier;
    }
    if (const auto bundle = ApplicationBundle::open(*url)) {
        return displayName(*bundle, *url);
    }
    return baseName(*url);
}

} // namespace sorvel::features
