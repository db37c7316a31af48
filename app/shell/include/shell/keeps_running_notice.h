#pragma once

#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"

class QMessageBox;

namespace sorvel::shell {

// Set by "Don't show again": closing the main window no longer tells that the program goes on.
inline const DefaultsKey<bool> keepsRunningNoticeHidden{QStringLiteral("mainWindow.keepsRunningNoticeHidden"), false};

// The notice shown when the main window is closed on a desktop without a tray: the program keeps recognising
// gestures, and this is how to bring its window back and how to quit. Its "Don't show again" box is stored under
// `keepsRunningNoticeHidden` when the notice is answered. A window of its own (the main window is minimised by
// then); deletes itself when closed.
QMessageBox *makeKeepsRunningNotice(const StringLookup &strings, UserDefaults &defaults);

} // namespace sorvel::shell
