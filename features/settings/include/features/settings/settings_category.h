#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace sorvel::features {

// The pages of the settings window, in the order the sidebar lists them.
enum class SettingsCategory { general, gestures, appearance, support };

QList<SettingsCategory> allSettingsCategories();

// "general", "gestures", "appearance", "support": the form stored as the last shown page.
QString rawValue(SettingsCategory category);
// Exactly the four raw values; anything else (also the retired "advanced") is none.
std::optional<SettingsCategory> settingsCategoryFromRawValue(const QString &rawValue);

// Key of the title in the "Settings" table, and the symbol shown beside it.
QString titleKey(SettingsCategory category);
QString symbolName(SettingsCategory category);

// The stored form as a single JSON string.
QJsonValue toJson(SettingsCategory category);
// Lenient reading of a stored page: "advanced" (a page that was folded into gestures) reads as gestures; any other
// string, and any value that is not a string, reads as general.
SettingsCategory settingsCategoryFromJson(const QJsonValue &value);

} // namespace sorvel::features
