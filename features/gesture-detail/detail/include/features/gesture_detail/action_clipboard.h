#pragma once

#include "sorvel/core/storage_bounds.h"

#include "features/gesture_detail/action_pasteboard.h"

#include "sorvel/core/gesture_action.h"
#include "sorvel/core/gesture_action_validation.h"
#include "sorvel/core/string_lookup.h"

#include <QList>
#include <QUuid>

#include <variant>

namespace sorvel::features {

// Why copied actions could not be read from the clipboard. tooMany: more actions than one gesture may hold;
// notAnswering: the program that owns the clipboard did not send it in time.
enum class ActionClipboardError { empty, invalid, unsupported, tooMany, notAnswering };

// A pasted action that fails the payload rules, and why.
struct RefusedPastedAction {
    GestureAction action;
    GestureActionProblem problem;
    friend bool operator==(const RefusedPastedAction &, const RefusedPastedAction &) = default;
};

// The pasted actions that fail the payload rules, in order.
QList<RefusedPastedAction> refusedPastedActions(const QList<GestureAction> &actions,
                                                const ordane::InstalledApplicationLookup &isInstalledApplication);

QString actionClipboardErrorMessageKey(ActionClipboardError error);
// The error's message, from the "Gestures" table.
QString actionClipboardErrorMessage(ActionClipboardError error, const StringLookup &strings);

// The alert of a failed paste. Every report is a new alert, even with the same texts.
struct ActionClipboardAlertMessage {
    QUuid id;
    QString title;
    QString message;

    static ActionClipboardAlertMessage forError(ActionClipboardError error, const StringLookup &strings);
    // A paste refused because of the named actions: none of the pasted actions was added.
    static ActionClipboardAlertMessage forRefusedActions(const QList<RefusedPastedAction> &refused,
                                                         const StringLookup &strings);
    // Actions not kept because the gesture would take the stores past a store-wide bound.
    static ActionClipboardAlertMessage forStorageBound(const StorageBoundExceeded &exceeded,
                                                       const StringLookup &strings);

    friend bool operator==(const ActionClipboardAlertMessage &, const ActionClipboardAlertMessage &) = default;
};

// The copied form of actions: {"version": 1, "actions": [...]}, each action in its stored JSON form. It goes on
// the clipboard under the program's own type and as plain text, so either can be pasted back.
struct ActionClipboardPayload {
    static constexpr int currentVersion = 1;
    // Copied actions larger than this are not read: the clipboard is outside input.
    static constexpr qsizetype maximumSize = 4 * 1024 * 1024;

    int version = currentVersion;
    QList<GestureAction> actions;

    // Compact JSON.
    QByteArray encoded() const;
    // The actions, or why there are none: not a payload (invalid), another version (unsupported), no actions
    // (empty), more than a gesture may hold (tooMany, counted before any action is read). The version is tested
    // before the list.
    static std::variant<QList<GestureAction>, ActionClipboardError> decode(const QByteArray &data);
};

// The clipboard type of copied actions.
const QString &actionClipboardType();

// Clears the clipboard and puts the actions on it under both representations; nothing at all for no actions.
void copyActionsToPasteboard(const QList<GestureAction> &actions, ActionPasteboard &pasteboard);
// The program's own type first (its bytes decide even when they do not decode), else the plain text; neither is
// taken in past ActionClipboardPayload::maximumSize. `done` runs on the GUI thread, maybe after this returns.
void readActionsFromPasteboard(ActionPasteboard &pasteboard,
                               std::function<void(std::variant<QList<GestureAction>, ActionClipboardError>)> done);

} // namespace sorvel::features
