/*
 * Maps each settings category to its stored text, its title key and its symbol, and maps stored
 * text back to a category. The list from allSettingsCategories() ties these together: the settings
 * window builds its sidebar from it and the lookup by raw value searches it. The two ways back
 * differ in strictness, since the raw value lookup reports unknown text and the JSON one falls
 * back to general.
 */
#include "features/settings/settings_category.h"

namespace sorvel::features {

// The order matters: the settings window uses the position in this list as the sidebar row, in
// both directions. A category left out here would have no row and could not be found by its raw
// value.
QList<SettingsCategory> allSettingsCategories() {
    return {SettingsCategory::general, SettingsCategory::gestures, SettingsCategory::appearance,
            SettingsCategory::support};
}

QString rawValue(SettingsCategory category) {
    switch (category) {
    case SettingsCategory::general:
        return QStringLiteral("general");
    case SettingsCategory::gestures:
        return QStringLiteral("gestures");
    case SettingsCategory::appearance:
        return QStringLiteral("appearance");
    case SettingsCategory::support:
        return QStringLiteral("support");
    }
    return QStringLiteral("general");
}

// The match is exact and case-sensitive, so "General" gives nullopt and the caller picks the
// fallback.
std::optional<SettingsCategory> settingsCategoryFromRawValue(const QString &raw) {
    for (const auto category : allSettingsCategories()) {
        if (rawValue(category) == raw) {
            return category;
        }
    }
    return std::nullopt;
}

// The appearance key ends in "display", so a title key cannot be derived from the raw value.
QString titleKey(SettingsCategory category) {
    switch (category) {
    case SettingsCategory::general:
        return QStringLiteral("settings.section.general");
    case SettingsCategory::gestures:
        return QStringLiteral("settings.section.gestures");
    case SettingsCategory::appearance:
        return QStringLiteral("settings.section.display");
    case SettingsCategory::support:
        return QStringLiteral("settings.section.support");
    }
    return {};
}

QString symbolName(SettingsCategory category) {
    switch (category) {
    case SettingsCategory::general:
        return QStringLiteral("gear");
    case SettingsCategory::gestures:
        return QStringLiteral("hand.draw");
    case SettingsCategory::appearance:
        return QStringLiteral("paintpalette");
    case SettingsCategory::support:
        return QStringLiteral("questionmark.circle");
    }
    return {};
}

QJsonValue toJson(SettingsCategory category) {
    return rawValue(category);
}

// Accepts "advanced" as a second spelling of gestures, which toJson() does not write: reading
// "advanced" and saving again yields "gestures". Values that are not strings, and unknown strings,
// become general.
SettingsCategory settingsCategoryFromJson(const QJsonValue &value) {
    if (!value.isString()) {
        return SettingsCategory::general;
    }
    const auto text = value.toString();
    if (text == QStringLiteral("gestures") || text == QStringLiteral("advanced")) {
        return SettingsCategory::gestures;
    }
    if (text == QStringLiteral("appearance")) {
        return SettingsCategory::appearance;
    }
    if (text == QStringLiteral("support")) {
        return SettingsCategory::support;
    }
    return SettingsCategory::general;
}

} // namespace sorvel::features
