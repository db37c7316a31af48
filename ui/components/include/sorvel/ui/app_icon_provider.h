#pragma once

#include "sorvel/ui/application_icon_lookup.h"

#include <sorvel/core/app_info.h>

#include <QHash>
#include <QIcon>

namespace desktopentries {
class IconThemeResolver;
}

namespace sorvel::ui {

// The icon of a registered application, looked up once per bundle identifier and then kept for the life of the
// provider (the composition root makes one and hands it to the screens): the installed application's icon; when
// none is found, the generic "application-x-executable" icon of `theme`, or the drawn outline of the "app" symbol
// where there is no theme or it has none. Every result is kept, the
// fallbacks included, so an application installed later keeps the fallback until the program restarts. GUI thread
// only.
class AppIconProvider {
public:
    explicit AppIconProvider(ApplicationIconLookup &lookup, desktopentries::IconThemeResolver *theme = nullptr)
        : m_lookup(lookup), m_theme(theme) {}

    // Never fails. Two records with the same bundle identifier get the same icon (equal cache keys).
    QIcon icon(const AppInfo &app);
    QIcon icon(const QString &bundleIdentifier);

private:
    ApplicationIconLookup &m_lookup;
    desktopentries::IconThemeResolver *m_theme;
    QHash<QString, QIcon> m_cache;
};

} // namespace sorvel::ui
