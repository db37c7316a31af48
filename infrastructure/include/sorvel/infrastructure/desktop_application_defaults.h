#pragma once

#include "sorvel/infrastructure/default_gestures.h"

#include "desktopentries/default_applications.h"
#include "desktopentries/desktop_entry_catalog.h"

namespace sorvel {

// This desktop's installed file managers (the applications for "inode/directory") and web browsers (for
// "x-scheme-handler/https"), the desktop's default of each first, as desktop entries with their names. Reads files
// only; no process is run.
DesktopApplicationDefaults readDesktopApplicationDefaults(const desktopentries::DefaultApplications &defaults,
                                                          const desktopentries::DesktopEntryCatalog &catalog);

} // namespace sorvel
