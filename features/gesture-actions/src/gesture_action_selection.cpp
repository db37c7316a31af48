/*
 * Compares an action list before and after a change, purely by equality, to carry the selection
 * over and to find an added entry. Equal actions may occur more than once, so both functions count
 * copies.
 */
#include "features/gesture_actions/gesture_action_selection.h"

#include <QHash>

#include <algorithm>

namespace sorvel::features {

std::optional<int> preservedActionSelection(std::optional<int> selection, const QList<GestureAction> &previous,
                                            const QList<GestureAction> &current) {
    if (!selection || current.isEmpty() || *selection < 0) {
        return std::nullopt;
    }
    const int index = *selection;
    const int lastCurrent = static_cast<int>(current.size()) - 1;
    if (index >= previous.size()) {
        return std::min(index, lastCurrent);
    }
    const GestureAction &selected = previous.at(index);
    // Which of several equal actions was selected: for index 2 in [A, B, A] this is 1, so in [B,
    // A, A] the second A is found at position 2.
    const auto occurrence = std::count(previous.cbegin(), previous.cbegin() + index, selected);
    qsizetype seen = 0;
    for (int position = 0; position < current.size(); ++position) {
        if (current.at(position) == selected) {
            if (seen == occurrence) {
                return position;
            }
            ++seen;
        }
    }
    // That copy is gone, so the selection stays on the same row, or on the last one if the list
    // became shorter.
    return std::min(index, lastCurrent);
}

std::optional<GestureAction> firstAddedAction(const QList<GestureAction> &previous,
                                              const QList<GestureAction> &current) {
    // Each earlier copy cancels one current copy. Going from [A] to [A, A], the second A finds a
    // count of 0 and is returned.
    QHash<GestureAction, int> remaining;
    for (const auto &action : previous) {
        ++remaining[action];
    }
    for (const auto &action : current) {
        auto it = remaining.find(action);
        if (it == remaining.end() || *it == 0) {
            return action;
        }
        --*it;
    }
    return std::nullopt;
}

} // namespace sorvel::features
