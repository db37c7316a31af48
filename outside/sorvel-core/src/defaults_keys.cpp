#include "sorvel/core/defaults_keys.h"

namespace sorvel::DefaultsKeys::GestureRecognition {

RequiredModifierKeys resolvedGlobalRequiredModifierKeys(const UserDefaults &defaults) {
    return defaults.get(globalRequiredModifierKeys);
}

void setResolvedGlobalRequiredModifierKeys(UserDefaults &defaults, RequiredModifierKeys keys) {
    defaults.set(globalRequiredModifierKeys, keys);
}

} // namespace sorvel::DefaultsKeys::GestureRecognition
