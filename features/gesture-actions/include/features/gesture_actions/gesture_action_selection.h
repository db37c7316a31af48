#pragma once

#include "sorvel/core/gesture_action.h"

#include <QList>

#include <optional>

namespace sorvel::features {

// The selection after the list changed from `previous` to `current`: the same occurrence of the same action where
// it went, else the old position clamped to the new last one; none for no selection or an empty list.
std::optional<int> preservedActionSelection(std::optional<int> selection, const QList<GestureAction> &previous,
                                            const QList<GestureAction> &current);

// The first action of `current` that `previous` does not account for (counting repeats); none when there is none.
std::optional<GestureAction> firstAddedAction(const QList<GestureAction> &previous,
                                              const QList<GestureAction> &current);

} // namespace sorvel::features
