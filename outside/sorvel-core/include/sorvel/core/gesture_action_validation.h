#pragma once

#include "sorvel/core/gesture_action.h"

#include "ordane/action_payload_rules.h"

#include <QString>

#include <optional>

namespace sorvel {

// Why a stored, imported or pasted action may not be kept or run: a payload rule of the action library, a custom
// action this program does not know, or a kind of the action library this program never offers (the free window
// requests, which no menu adds, no row can name and no sheet can edit).
enum class GestureActionProblem {
    unreadableShortcut,
    applicationNotInstalled,
    unsafeURL,
    folderNotFound,
    unknownCustomAction,
    unofferedAction,
};

// The one check every way in applies (the parameter sheet, the import preview, pasting) and the executor repeats.
std::optional<GestureActionProblem> validateGestureAction(const GestureAction &action,
                                                          const ordane::InstalledApplicationLookup &isInstalled);

// The custom identifiers the executor handles.
bool isKnownCustomActionIdentifier(const QString &identifier);
// The kinds of the action library a gesture of this program may hold: every kind the action menus offer.
bool isOfferedActionKind(ordane::ActionKind kind);

// Key of the problem's text in the "Gestures" table (no placeholders).
QString gestureActionProblemMessageKey(GestureActionProblem problem);

} // namespace sorvel
