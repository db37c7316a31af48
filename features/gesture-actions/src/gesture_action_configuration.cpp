/*
 * Translates between an action and the single text parameter a user can set on it.
 * configurationKind decides which sort of parameter an action takes, parameterValue reads that
 * parameter's text, and configuredAction goes the other way and builds an action from a kind and a
 * text. All three keep no state, and a new configurable kind has to be added to both switches to
 * work in both directions.
 */
#include "features/gesture_actions/gesture_action_configuration.h"

namespace sorvel::features {

std::optional<GestureActionConfigurationKind>
GestureActionConfiguration::configurationKind(const GestureAction &action) {
    const auto *core = action.coreAction();
    if (!core) {
        return std::nullopt;
    }
    switch (core->kind()) {
    case ordane::ActionKind::openURL:
        return GestureActionConfigurationKind::url;
    case ordane::ActionKind::launchApplication:
        return GestureActionConfigurationKind::application;
    case ordane::ActionKind::runShortcut:
        return GestureActionConfigurationKind::shortcutName;
    case ordane::ActionKind::keyboardShortcut:
        return GestureActionConfigurationKind::keyboardShortcut;
    case ordane::ActionKind::openFolder:
        return GestureActionConfigurationKind::folder;
    // Other core actions take no parameter here, so parameterValue gives nullopt for them too.
    default:
        return std::nullopt;
    }
}

std::optional<QString> GestureActionConfiguration::parameterValue(const GestureAction &action) {
    // An empty text means the parameter was never given: such an action must not count as runnable.
    if (!configurationKind(action)) {
        return std::nullopt;
    }
    // A kind was found above, so coreAction() is not null here.
    const QString text = action.coreAction()->text();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

GestureAction GestureActionConfiguration::configuredAction(GestureActionConfigurationKind kind, const QString &value) {
    switch (kind) {
    case GestureActionConfigurationKind::url:
        return GestureAction::core(ordane::Action::openURL(value));
    case GestureActionConfigurationKind::application:
        return GestureAction::core(ordane::Action::launchApplication(value));
    case GestureActionConfigurationKind::shortcutName:
        return GestureAction::core(ordane::Action::runShortcut(value));
    case GestureActionConfigurationKind::keyboardShortcut:
        return GestureAction::core(ordane::Action::keyboardShortcut(value));
    case GestureActionConfigurationKind::folder:
        return GestureAction::core(ordane::Action::openFolder(value));
    }
    // Reached only by a value outside the named kinds; it keeps the function returning an action.
    return GestureAction::core(ordane::Action::keyboardShortcut(value));
}

} // namespace sorvel::features
