#include "sorvel/ui/app_icon_provider.h"

#include "sorvel/ui/symbol_icons.h"

#include <desktopentries/desktop_entry_icon.h>
#include <desktopentries/icon_theme_resolver.h>

namespace sorvel::ui {

namespace {

// The theme's full-colour icon for a program, as file managers show it for an executable without an icon of its
// own. Not the symbol table's "app" entries: those prefer the monochrome symbolic variant, which at list size reads
// as a dark square next to real application icons.
QIcon genericApplicationIcon(desktopentries::IconThemeResolver *theme) {
    if (theme) {
        // Looked up at the size an application's own icon is read at: the theme's small sizes would be enlarged,
        // and blurred, in a list on a screen at twice the scale.
        if (QIcon icon = theme->icon(QStringLiteral("application-x-executable"), desktopentries::defaultIconDecodeSide);
            !icon.isNull()) {
            return icon;
        }
    }
    return bundledSymbolIcon(QStringLiteral("app"));
}

} // namespace

QIcon AppIconProvider::icon(const AppInfo &app) {
    return icon(app.bundleIdentifier);
}

QIcon AppIconProvider::icon(const QString &bundleIdentifier) {
    if (const auto cached = m_cache.constFind(bundleIdentifier); cached != m_cache.constEnd()) {
        return *cached;
    }
    QIcon result = m_lookup.iconForApplication(bundleIdentifier);
    if (result.isNull()) {
        result = genericApplicationIcon(m_theme);
    }
    m_cache.insert(bundleIdentifier, result);
    return result;
}

} // namespace sorvel::ui
