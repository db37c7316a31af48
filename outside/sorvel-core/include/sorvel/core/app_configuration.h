#pragma once

#include <QString>

// Constants the program's libraries share.
namespace sorvel::AppConfiguration {

namespace Windows {
inline const QString mainIdentifier = QStringLiteral("main");
inline const QString mainTitleKey = QStringLiteral("app.window.main.title");
inline const QString mainAutosaveName = QStringLiteral("SorvelMainWindow");
inline const QString settingsIdentifier = QStringLiteral("settings");
inline const QString settingsTitleKey = QStringLiteral("app.window.settings.title");
inline const QString permissionsIdentifier = QStringLiteral("permissions");
inline const QString permissionsTitleKey = QStringLiteral("app.window.permissions.title");
} // namespace Windows

namespace Import {
// Extension of gesture export files (compared in lower case).
inline const QString sorvelFileExtension = QStringLiteral("sorvel");
// Imports also read the same document saved as plain JSON (a copied selection saved from a text editor).
inline const QString jsonFileExtension = QStringLiteral("json");
inline bool isImportFileExtension(const QString &suffix) {
    const QString lower = suffix.toLower();
    return lower == sorvelFileExtension || lower == jsonFileExtension;
}
// The program's own clipboard type for gesture exports.
inline const QString sorvelUTTypeIdentifier = QStringLiteral("application/vnd.sorvel.gestures+json");
// The program's own clipboard type for copied actions.
inline const QString sorvelActionsUTTypeIdentifier = QStringLiteral("application/vnd.sorvel.actions+json");
// The generic JSON clipboard type, read after the program's own.
inline const QString jsonTypeIdentifier = QStringLiteral("application/json");
inline const QString plainTextTypeIdentifier = QStringLiteral("text/plain");
} // namespace Import

// What one document, paste or gesture may hold: far beyond what a person sets up by hand, and small enough that
// checking, showing and applying it stays quick.
namespace Limits {
inline constexpr qsizetype maximumActionsPerGesture = 1'000;
inline constexpr qsizetype maximumGesturesPerDocument = 10'000;
inline constexpr qsizetype maximumAppBlocksPerDocument = 1'000;
} // namespace Limits

namespace GestureActions {
inline const QString openMainWindow = QStringLiteral("openMainWindow");
inline const QString toggleGestureRecognition = QStringLiteral("toggleGestureRecognition");
} // namespace GestureActions

// The seeded applications: this desktop's file manager and web browser, by desktop-entry id.
namespace Applications {
inline const QString finderBundleIdentifier = QStringLiteral("org.gnome.Nautilus");
inline const QString finderDisplayName = QStringLiteral("Files");
inline const QString safariBundleIdentifier = QStringLiteral("firefox-esr");
inline const QString safariDisplayName = QStringLiteral("Firefox");
} // namespace Applications

namespace InfoKeys {
// Build-time setting naming the crash reporter's data-source name.
inline const QString crashReportingDSN = QStringLiteral("SorvelCrashReportingDSN");
} // namespace InfoKeys

} // namespace sorvel::AppConfiguration
