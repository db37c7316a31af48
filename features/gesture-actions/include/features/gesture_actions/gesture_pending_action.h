#pragma once

#include "features/gesture_actions/gesture_action_configuration.h"

#include <QString>

#include <optional>

namespace sorvel::features {

// The action of the edited gesture whose text parameter the parameter sheet asks for: which parameter, and whether
// the configured action is appended or replaces the action at a position. Its `id` decides whether a host shows
// the sheet anew: an equal pending action keeps the sheet that is up.
class GesturePendingAction {
public:
    // Raw values are the positions of the matching GestureActionConfigurationKind cases.
    enum class Kind { openURL = 0, launchApplication = 1, runShortcut = 2, keyboardShortcut = 3, openFolder = 4 };

    class Mode {
    public:
        static Mode add() { return Mode(std::nullopt); }
        static Mode edit(int index) { return Mode(index); }

        bool isAdd() const { return !m_index.has_value(); }
        // The position to replace; none for `add`.
        std::optional<int> editIndex() const { return m_index; }

        friend bool operator==(const Mode &, const Mode &) = default;

    private:
        explicit Mode(std::optional<int> index) : m_index(index) {}
        std::optional<int> m_index;
    };

    GesturePendingAction(Kind kind, Mode mode) : kind(kind), mode(mode) {}

    Kind kind;
    Mode mode;

    // "add-<kind>" or "edit-<kind>-<index>", with the kind's raw value.
    QString id() const;

    // For an action that takes a parameter; none otherwise.
    static std::optional<GesturePendingAction> forAction(const GestureAction &action, Mode mode);

    friend bool operator==(const GesturePendingAction &, const GesturePendingAction &) = default;
};

int rawValue(GesturePendingAction::Kind kind);
// Only 0 to 4 name a kind.
std::optional<GesturePendingAction::Kind> pendingActionKindFromRaw(int rawValue);

GesturePendingAction::Kind pendingActionKind(GestureActionConfigurationKind kind);
GestureActionConfigurationKind configurationKind(GesturePendingAction::Kind kind);

size_t qHash(const GesturePendingAction &action, size_t seed = 0);

} // namespace sorvel::features
