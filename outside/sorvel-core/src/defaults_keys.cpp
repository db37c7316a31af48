/*
 * Reads and writes the global required modifier keys through one typed key, whose default applies
 * when nothing readable is stored, and lists the prefixes of setting names.
 */
#include "sorvel/core/defaults_keys.h"

namespace sorvel::DefaultsKeys::GestureRecognition {

RequiredModifierKeys resolvedGlobalRequiredModifierKeys(const UserDefaults &defaults) {
    return defaults.get(globalRequiredModifierKeys);
}

void setResolvedGlobalRequiredModifierKeys(UserDefaults &defaults, RequiredModifierKeys keys) {
    defaults.set(globalRequiredModifierKeys, keys);
}

} // namespace sorvel::DefaultsKeys::GestureRecognition

namespace sorvel::DefaultsKeys {

// Each prefix ends in its dot, so "updates." does not also begin a name such as "updatesSeen".
SettingNames storedNames() {
    // Each group of keys shares the start of its names.
    return {{},
            {QStringLiteral("stores."), QStringLiteral("gestureRecognition."), QStringLiteral("onboarding."),
             QStringLiteral("appearance."), QStringLiteral("updates."), QStringLiteral("menubar.")}};
}

} // namespace sorvel::DefaultsKeys
