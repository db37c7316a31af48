/*
 * Converts parameter kinds to and from raw numbers, and represents a pending add or edit of a
 * gesture action as a value with a text id and a hash. forAction() decides whether an action takes
 * part at all: without a configuration kind it yields nothing, otherwise that kind is paired with
 * the given mode. The edit index, where the mode has one, enters both the id and the hash.
 */
#include "features/gesture_actions/gesture_pending_action.h"

#include <QHashFunctions>

namespace sorvel::features {

int rawValue(GesturePendingAction::Kind kind) {
    return static_cast<int>(kind);
}

// Checks the range before the cast, so 4 is accepted while 5 and -1 give nullopt.
std::optional<GesturePendingAction::Kind> pendingActionKindFromRaw(int rawValue) {
    if (rawValue < 0 || rawValue > 4) {
        return std::nullopt;
    }
    return static_cast<GesturePendingAction::Kind>(rawValue);
}

// Both enumerations list the five parameters in the same order, so the position converts one into the other.
GesturePendingAction::Kind pendingActionKind(GestureActionConfigurationKind kind) {
    return static_cast<GesturePendingAction::Kind>(static_cast<int>(kind));
}

GestureActionConfigurationKind configurationKind(GesturePendingAction::Kind kind) {
    return static_cast<GestureActionConfigurationKind>(static_cast<int>(kind));
}

QString GesturePendingAction::id() const {
    if (const auto index = mode.editIndex()) {
        // Kind 2 at index 5 gives "edit-2-5", while an add of kind 2 gives "add-2".
        return QStringLiteral("edit-%1-%2").arg(rawValue(kind)).arg(*index);
    }
    return QStringLiteral("add-%1").arg(rawValue(kind));
}

std::optional<GesturePendingAction> GesturePendingAction::forAction(const GestureAction &action, Mode mode) {
    const auto configuration = GestureActionConfiguration::configurationKind(action);
    if (!configuration) {
        return std::nullopt;
    }
    return GesturePendingAction(pendingActionKind(*configuration), mode);
}

size_t qHash(const GesturePendingAction &action, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, rawValue(action.kind));
    seed = combine(seed, action.mode.isAdd() ? 0 : 1);
    if (const auto index = action.mode.editIndex()) {
        seed = combine(seed, *index);
    }
    return seed;
}

} // namespace sorvel::features
