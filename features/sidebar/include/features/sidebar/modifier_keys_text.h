#pragma once

#include "sorvel/core/required_modifier_keys.h"
#include "sorvel/core/string_lookup.h"

#include <QString>
#include <QStringList>

namespace sorvel::features::sidebar {

// The symbol names of the keys in a set, one per key in the set's order ("command", "option", "control", "shift").
QStringList modifierIcons(RequiredModifierKeys keys);

// The keys' names joined with " + " ("Command + Shift"), or the "None" text for the empty set.
QString modifierKeysName(RequiredModifierKeys keys, const StringLookup &strings);

} // namespace sorvel::features::sidebar
