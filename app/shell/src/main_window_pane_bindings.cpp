/*
 * Wraps two selections of the view model as bindings that read, write and observe it. Their
 * closures hold the model by reference, so it must outlive them.
 */
#include "shell/main_window_pane_bindings.h"

namespace sorvel::shell {

features::SidebarSelectionBinding sidebarSelectionBinding(ContentViewModel &model) {
    return features::SidebarSelectionBinding::over(
        &model, &ContentViewModel::selectionChanged, [&model] { return model.selection(); },
        [&model](std::optional<SidebarSelection> selection) { model.setSelection(std::move(selection)); });
}

features::GesturesListPane::SelectedGestureBinding selectedGestureBinding(ContentViewModel &model) {
    return features::GesturesListPane::SelectedGestureBinding{
        {[&model] { return model.selectedGestureID(); },
         [&model](std::optional<QUuid> id) { model.setSelectedGestureID(id); }},
        [&model](std::function<void()> observer) {
            auto connection =
                QObject::connect(&model, &ContentViewModel::selectedGestureChanged, &model, std::move(observer));
            // The token carries the disconnect for its holder; the model is the connection's
            // context as well, so its destruction also ends the observing.
            return foundation::ObservationToken([connection] { QObject::disconnect(connection); });
        }};
}

} // namespace sorvel::shell
