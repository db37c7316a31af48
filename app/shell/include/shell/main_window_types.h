#pragma once

#include "features/sidebar/sidebar_selection.h"

namespace sorvel::shell {

// The main window's sidebar selection is the sidebar's own type.
using features::SidebarSelection;

} // namespace sorvel::shell
