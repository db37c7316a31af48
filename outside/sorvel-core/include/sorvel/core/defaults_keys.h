#pragma once

#include "sorvel/core/required_modifier_keys.h"
#include "sorvel/core/setting_names.h"
#include "sorvel/core/user_defaults.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace sorvel::DefaultsKeys {

namespace Stores {
// The gestures as one JSON array (absent: nothing stored).
inline const DefaultsKey<std::optional<QByteArray>> registeredGestures{QStringLiteral("stores.registeredGestures"),
                                                                       std::nullopt};
// The registered applications as one JSON array.
inline const DefaultsKey<std::optional<QByteArray>> registeredApps{QStringLiteral("stores.registeredApps"),
                                                                   std::nullopt};
inline const DefaultsKey<bool> didSeedDefaultApps{QStringLiteral("stores.didSeedDefaultApps"), false};
// Stored data that could not be read, kept aside before the store replaced it.
inline const DefaultsKey<std::optional<QByteArray>> registeredGesturesUnreadableBackup{
    QStringLiteral("stores.registeredGestures.unreadableBackup"), std::nullopt};
inline const DefaultsKey<std::optional<QByteArray>> registeredAppsUnreadableBackup{
    QStringLiteral("stores.registeredApps.unreadableBackup"), std::nullopt};
} // namespace Stores

namespace GestureRecognition {
inline const DefaultsKey<bool> gestureEnabled{QStringLiteral("gestureRecognition.enabled"), true};
inline const DefaultsKey<double> gestureMinMovementThreshold{QStringLiteral("gestureRecognition.minMovementThreshold"),
                                                             10.0};
inline const DefaultsKey<double> gestureDirectionChangeThreshold{
    QStringLiteral("gestureRecognition.directionChangeThreshold"), 25.0};
// Longest stroke, in seconds.
inline const DefaultsKey<double> gestureTimeoutSeconds{QStringLiteral("gestureRecognition.timeoutSeconds"), 3.0};
inline const DefaultsKey<bool> activateAppUnderCursorOnRightClick{
    QStringLiteral("gestureRecognition.activateAppUnderCursorOnRightClick"), true};
inline const DefaultsKey<RequiredModifierKeys> globalRequiredModifierKeys{
    QStringLiteral("gestureRecognition.globalRequiredModifierKeys"), RequiredModifierKeys::none()};
inline const DefaultsKey<bool> skipGestureTestConfirmation{
    QStringLiteral("gestureRecognition.skipGestureTestConfirmation"), false};

// The global required modifier keys in effect: what is stored, else the default.
RequiredModifierKeys resolvedGlobalRequiredModifierKeys(const UserDefaults &defaults);
void setResolvedGlobalRequiredModifierKeys(UserDefaults &defaults, RequiredModifierKeys keys);
} // namespace GestureRecognition

namespace Onboarding {
inline const DefaultsKey<bool> onboardingGesturePerformed{QStringLiteral("onboarding.gesturePerformed"), false};
inline const DefaultsKey<bool> onboardingCardDismissed{QStringLiteral("onboarding.cardDismissed"), false};
inline const DefaultsKey<bool> onboardingCompleted{QStringLiteral("onboarding.completed"), false};
inline const DefaultsKey<QString> settingsLastCategory{QStringLiteral("onboarding.settingsLastCategory"),
                                                       QStringLiteral("general")};
} // namespace Onboarding

namespace Appearance {
// The stroke colour in QColor's text form ("#RRGGBB" or "#AARRGGBB"), as bytes.
inline const DefaultsKey<QByteArray> gestureColor{QStringLiteral("appearance.gestureColor"),
                                                  QByteArrayLiteral("#007AFF")};
inline const DefaultsKey<double> gestureLineWidth{QStringLiteral("appearance.gestureLineWidth"), 4.0};
inline const DefaultsKey<double> gestureCornerRoundness{QStringLiteral("appearance.gestureCornerRoundness"), 1.0};
} // namespace Appearance

namespace Updates {
inline const DefaultsKey<bool> automaticallyChecksForUpdates{QStringLiteral("updates.automaticallyChecks"), false};
} // namespace Updates

namespace Menubar {
inline const DefaultsKey<bool> showDockIcon{QStringLiteral("menubar.showDockIcon"), false};
} // namespace Menubar

// Every name the keys above store under (the backups of unreadable data included): a group of keys added above
// belongs here too, or a damaged settings file loses it.
SettingNames storedNames();

} // namespace sorvel::DefaultsKeys
