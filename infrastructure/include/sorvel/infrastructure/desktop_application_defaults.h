#pragma once

#include "sorvel/infrastructure/default_gestures.h"

#include "desktopentries/default_applications.h"
#include "desktopentries/desktop_entry_catalog.h"

namespace sorvel {

// This desktop's file manager (the default for "inode/directory") and web browser (the default for
// "x-scheme-handler/https"), as installed desktop entries with their names. Reads files only; no process is run.
DesktopApplicationDefaults readDesktopApplicationDefaults(const desktopentries::DefaultApplications &defaults,
                                                          const desktopentries::DesktopEntryCatalog &catalog);

} // namespace sorvel
