#pragma once

#include <QString>

// Names of the in-process notifications (foundation::NotificationCenter) the program's parts exchange.
namespace sorvel::NotificationNames {

inline const QString openMainWindow = QStringLiteral("sorvel.openMainWindow");
inline const QString openSettingsWindow = QStringLiteral("sorvel.openSettingsWindow");
inline const QString importGestures = QStringLiteral("sorvel.importGestures");
// Gestures copied with Copy Gesture, brought back through the import sheet.
inline const QString pasteGestures = QStringLiteral("sorvel.pasteGestures");
// Opens the editor for a new gesture in the selected scope.
inline const QString newGesture = QStringLiteral("sorvel.newGesture");
inline const QString startGesturePractice = QStringLiteral("sorvel.startGesturePractice");
// Object: the GestureInfo to reveal.
inline const QString revealGesture = QStringLiteral("sorvel.revealGesture");
inline const QString deleteApp = QStringLiteral("sorvel.deleteApp");
inline const QString refreshOnboardingStatus = QStringLiteral("sorvel.refreshOnboardingStatus");

} // namespace sorvel::NotificationNames

namespace sorvel::ShortcutNames {
// The global keyboard shortcut that toggles recognition.
inline const QString toggleGestureRecognition = QStringLiteral("toggleGestureRecognition");
} // namespace sorvel::ShortcutNames
