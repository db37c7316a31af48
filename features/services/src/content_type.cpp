/*
 * Builds content types and renders them as the name filters that Qt's file dialogs expect.
 */
#include "features/services/content_type.h"

#include "sorvel/core/app_configuration.h"

namespace sorvel::features {

// Without a description one is made from the extension, given without its dot: "png" yields "PNG
// files".
ContentType ContentType::fromExtension(const QString &extension, const QString &description) {
    return {description.isEmpty() ? extension.toUpper() + QStringLiteral(" files") : description, {extension}};
}

ContentType ContentType::gestureImportFiles() {
    return {QStringLiteral("Sorvel gestures"),
            {AppConfiguration::Import::sorvelFileExtension, AppConfiguration::Import::jsonFileExtension}};
}

// "PNG files" with "png" gives "PNG files (*.png)"; without extensions the pattern matches any
// file.
QString ContentType::nameFilter() const {
    if (extensions.isEmpty()) {
        return description + QStringLiteral(" (*)");
    }
    QStringList patterns;
    for (const auto &extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
    }
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace sorvel::features
