#pragma once

#include "sorvel/core/gesture_import_preview.h"
#include "sorvel/core/string_lookup.h"

#include <QLocale>
#include <QStringList>

namespace sorvel::features {

// Everything applying the preview changes, one line each, grouped under a heading per entry: the applications it
// registers, every setting it changes with its old and new value, each gesture it adds (name, pattern and actions
// as the action list describes them), each action it leaves out and why, and each gesture it skips. Applying
// changes nothing this list does not show.
QStringList importChangeLines(const GestureImportPreview &preview, const StringLookup &strings,
                              const QLocale &locale = QLocale());

// The arrows of a pattern, "↑ → ↓".
QString patternDisplayText(const GesturePattern &pattern);

} // namespace sorvel::features
