#pragma once

#include "sorvel/core/app_info.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace sorvel {

// The Name an application's desktop entry gives now in the user's language, as the file writes it (before it is
// cleaned), by desktop-entry id; none for an id that no entry has.
using WrittenDesktopEntryName = std::function<std::optional<QString>(const QString &bundleIdentifier)>;

// `apps` with the names that earlier versions stored from a desktop entry read from that entry again. Those versions
// dropped the joiners and direction marks (U+200C–U+200F) and every line break or separator from a name without
// leaving a space, so a Persian name lost its non-joiners and "Two\nLines" became "TwoLines". A stored name is
// replaced by the entry's cleaned name only where it is exactly what that earlier cleaning makes of the entry's
// Name and differs from what the program makes of it now; a name the user typed, or any other name, stays.
QList<AppInfo> refreshedDesktopEntryNames(const QList<AppInfo> &apps, const WrittenDesktopEntryName &writtenName);

} // namespace sorvel
