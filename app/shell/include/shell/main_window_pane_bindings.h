#pragma once

#include "shell/content_view_model.h"

#include "features/gesture-list/gestures_list_pane.h"
#include "features/sidebar/sidebar_selection.h"

namespace sorvel::shell {

// The main window's panes read and write the selected application and gesture through these, over the window's
// own state; the model must outlive the pane that holds them.
features::SidebarSelectionBinding sidebarSelectionBinding(ContentViewModel &model);
features::GesturesListPane::SelectedGestureBinding selectedGestureBinding(ContentViewModel &model);

} // namespace sorvel::shell
