#pragma once

#include "sorvel/core/gesture_action.h"
#include "sorvel/core/string_lookup.h"

#include <QString>

#include <optional>

namespace sorvel::features {

// What one row of an action list shows: the action's symbol, its title and, when the host describes the parameter,
// a second line; the row reads as one element to assistive technology.
struct GestureActionRowContent {
    QString systemImage;
    QString title;
    std::optional<QString> parameterDescription;
    QString accessibilityLabel;
    QString accessibilityHint;

    friend bool operator==(const GestureActionRowContent &, const GestureActionRowContent &) = default;

    static GestureActionRowContent make(const GestureAction &action, const std::optional<QString> &parameterDescription,
                                        const StringLookup &strings);
};

} // namespace sorvel::features
