#include "sorvel/ui/app_icon_provider.h"

#include "sorvel/ui/symbol_icons.h"

namespace sorvel::ui {

QIcon AppIconProvider::icon(const AppInfo &app) {
    return icon(app.bundleIdentifier);
}

QIcon AppIconProvider::icon(const QString &bundleIdentifier) {
    if (const auto cached = m_cache.constFind(bundleIdentifier); cached != m_cache.constEnd()) {
        return *cached;
    }
    QIcon result = m_lookup.iconForApplication(bundleIdentifier);
    if (result.isNull()) {
        result = symbolIcon(QStringLiteral("app.fill"));
    }
    m_cache.insert(bundleIdentifier, result);
    return result;
}

} // namespace sorvel::ui
