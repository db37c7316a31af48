#pragma once

#include "ordane/action_kind.h"

#include <QString>

namespace ordane {

// The English title of a kind as the program's menus show it ("Lock Screen", "Next Workspace"), for log lines:
// a log names an action as the user knows it, never by the name it has in code.
QString logTitle(ActionKind kind);

} // namespace ordane
