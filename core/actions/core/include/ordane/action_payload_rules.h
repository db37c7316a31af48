#pragma once

#include "ordane/action.h"

#include <QString>

#include <functional>
#include <optional>

namespace ordane {

// Why the payload of an action may not be run. A payload comes from the user, a file or the clipboard, so the same
// rules hold wherever one is accepted and again right before it runs.
enum class ActionPayloadProblem {
    // A keyboard shortcut text the shortcut parser cannot read.
    unreadableShortcut,
    // Not the id of an installed desktop entry (paths to programs or to desktop files are not ids).
    applicationNotInstalled,
    // No scheme, or one that opens local files or runs script (file:, javascript:, data:).
    unsafeURL,
    // Not an existing folder (a plain file is refused: opening it could run it).
    folderNotFound,
};

// Whether an application id names an installed desktop entry.
using InstalledApplicationLookup = std::function<bool(const QString &applicationId)>;

// The problem with the action's payload, or none. Kinds without a payload and shortcut names (whose listing is the
// desktop's) always pass. Folder paths may start with "~".
std::optional<ActionPayloadProblem> checkActionPayload(const Action &action,
                                                       const InstalledApplicationLookup &isInstalledApplication);

// The single rules, for screens that check one typed value.
bool isOpenableURLText(const QString &text);
bool isExistingFolderPath(const QString &text);
bool isApplicationIdText(const QString &text);

// An absolute path for "~" and "~/..." texts; any other text unchanged.
QString expandedHomePath(const QString &path);

} // namespace ordane
