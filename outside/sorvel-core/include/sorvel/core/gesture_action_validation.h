#pragma once

#include "sorvel/core/gesture_action.h"

#include "ordane/action_payload_rules.h"

#include <QString>

#include <optional>

namespace sorvel {

// Why a stored, imported or pasted action may not be kept or run: a payload rule of the action library, or a
// custom action this program does not know.
enum class GestureActionProblem {
    unreadableShortcut,
    applicationNotInstalled,
    unsafeURL,
    folderNotFound,
    unknownCustomAction,
};

// The one check every way in applies (the parameter sheet, the import preview, pasting) and the executor repeats.
std::optional<GestureActionProblem> validateGestureAction(const GestureAction &action,
                                                          const ordane::InstalledApplicationLookup &isInstalled);

// The custom identifiers the executor handles.
bool isKnownCustomActionIdentifier(const QString &identifier);

// Key of the problem's text in the "Gestures" table (no placeholders).
QString gestureActionProblemMessageKey(GestureActionProblem problem);

} // namespace sorvel
