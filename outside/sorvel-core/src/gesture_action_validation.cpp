/*
 * Decides whether an action is acceptable for a gesture and which message goes with a refusal.
 * validateGestureAction() first checks that the kind or identifier is one the program offers, then
 * leaves a core action's payload to ordane::checkActionPayload() and maps its answer to the
 * problem type used here. No value means no problem was found. A problem selects a string key, not
 * the text itself.
 */
#include "sorvel/core/gesture_action_validation.h"

#include "sorvel/core/app_configuration.h"

namespace sorvel {

namespace {
GestureActionProblem problemOf(ordane::ActionPayloadProblem problem) {
    switch (problem) {
    case ordane::ActionPayloadProblem::unreadableShortcut:
        return GestureActionProblem::unreadableShortcut;
    case ordane::ActionPayloadProblem::applicationNotInstalled:
        return GestureActionProblem::applicationNotInstalled;
    case ordane::ActionPayloadProblem::unsafeURL:
        return GestureActionProblem::unsafeURL;
    case ordane::ActionPayloadProblem::folderNotFound:
        return GestureActionProblem::folderNotFound;
    }
    // A value outside the enumerators still counts as a problem instead of passing as none.
    return GestureActionProblem::unsafeURL;
}
} // namespace

// The comparison is exact, case included. GestureAction::description() relies on it too: an
// identifier not listed here is printed as custom(unknown).
bool isKnownCustomActionIdentifier(const QString &identifier) {
    return identifier == AppConfiguration::GestureActions::openMainWindow ||
           identifier == AppConfiguration::GestureActions::toggleGestureRecognition;
}

// This names what is left out, so a kind added to ordane counts as offered until it is listed
// here.
bool isOfferedActionKind(ordane::ActionKind kind) {
    return kind != ordane::ActionKind::windowPlacement && kind != ordane::ActionKind::windowMove;
}

std::optional<GestureActionProblem> validateGestureAction(const GestureAction &action,
                                                          const ordane::InstalledApplicationLookup &isInstalled) {
    if (const auto *core = action.coreAction()) {
        // The kind is checked before the payload, so a windowMove is reported as unofferedAction
        // whatever its payload holds.
        if (!isOfferedActionKind(core->kind())) {
            return GestureActionProblem::unofferedAction;
        }
        if (const auto problem = ordane::checkActionPayload(*core, isInstalled)) {
            return problemOf(*problem);
        }
        return std::nullopt;
    }
    if (!isKnownCustomActionIdentifier(action.customIdentifier().value_or(QString()))) {
        return GestureActionProblem::unknownCustomAction;
    }
    return std::nullopt;
}

QString gestureActionProblemMessageKey(GestureActionProblem problem) {
    switch (problem) {
    case GestureActionProblem::unreadableShortcut:
        return QStringLiteral("gestures.action.problem.shortcut");
    case GestureActionProblem::applicationNotInstalled:
        return QStringLiteral("gestures.action.problem.application");
    case GestureActionProblem::unsafeURL:
        return QStringLiteral("gestures.action.problem.url");
    case GestureActionProblem::folderNotFound:
        return QStringLiteral("gestures.action.problem.folder");
    // These two share one message, so the key alone does not tell them apart.
    case GestureActionProblem::unknownCustomAction:
    case GestureActionProblem::unofferedAction:
        return QStringLiteral("gestures.action.problem.custom");
    }
    return QStringLiteral("gestures.action.problem.custom");
}

} // namespace sorvel
