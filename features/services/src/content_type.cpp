#include "features/services/content_type.h"

namespace sorvel::features {

ContentType ContentType::fromExtension(const QString &extension, const QString &description) {
    return {description.isEmpty() ? extension.toUpper() + QStringLiteral(" files") : description, {extension}};
}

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
