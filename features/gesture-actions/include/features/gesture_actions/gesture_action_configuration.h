#pragma once

#include "sorvel/core/gesture_action.h"

#include <QString>

#include <optional>

namespace sorvel::features {

// The text parameter an action asks the user for. The order is fixed: a pending action's kind is stored as the
// position of its case here.
enum class GestureActionConfigurationKind { url, application, shortcutName, keyboardShortcut, folder };

// What the screens need to know of an action's text parameter. The stored action itself only knows its payload;
// these answers decide which actions open the parameter sheet and which can be test-run.
class GestureActionConfiguration {
public:
    GestureActionConfiguration() = delete;

    // Which parameter the action takes; none for actions without a text parameter (custom actions included).
    static std::optional<GestureActionConfigurationKind> configurationKind(const GestureAction &action);

    // The parameter text; none when the action takes none or it has not been given yet (an empty text).
    static std::optional<QString> parameterValue(const GestureAction &action);

    // The parameterised core action of a kind holding `value` (expected trimmed and non-empty).
    static GestureAction configuredAction(GestureActionConfigurationKind kind, const QString &value);

    // Needs no parameter, or already has one: only such actions are run by a test run.
    static bool isRunnable(const GestureAction &action) {
        return !configurationKind(action).has_value() || parameterValue(action).has_value();
    }
};

} // namespace sorvel::features
