/*
 * Holds what the detail pane shows outside its content: the selected gesture, the toolbar state
 * and whether the test confirmation is open. A press on the test button runs the published test
 * closure directly if the stored preference says so, and otherwise raises a flag that the pane
 * turns into a dialog, whose answer comes back through runTestOnce, runTestAlways or cancelTest.
 */
#include "features/gesture_detail/gestures_detail_pane_model.h"

#include "sorvel/core/defaults_keys.h"

namespace sorvel::features {

GesturesDetailPaneModel::GesturesDetailPaneModel(std::optional<QUuid> selectedGestureID, UserDefaults &defaults,
                                                 QObject *parent)
    : QObject(parent), m_selectedGestureID(selectedGestureID), m_defaults(defaults) {}

void GesturesDetailPaneModel::setSelectedGestureID(const std::optional<QUuid> &identifier) {
    if (identifier == m_selectedGestureID) {
        return;
    }
    m_selectedGestureID = identifier;
    // Reset before selectionChanged, because listeners may build a view that publishes its own
    // state during that signal, and a later reset would wipe it out.
    setToolbarState(GesturesActionToolbarState::neutral());
    Q_EMIT selectionChanged();
}

void GesturesDetailPaneModel::setToolbarState(const GesturesActionToolbarState &state) {
    m_toolbarState = state;
    Q_EMIT toolbarStateChanged();
}

bool GesturesDetailPaneModel::skipTestConfirmation() const {
    return m_defaults.get(DefaultsKeys::GestureRecognition::skipGestureTestConfirmation);
}

void GesturesDetailPaneModel::pressTest() {
    if (!m_toolbarState.canTest) {
        return;
    }
    if (skipTestConfirmation()) {
        // Copied: the test may publish a new state while it runs.
        const auto test = m_toolbarState.test;
        test();
        return;
    }
    setShowingTestConfirmation(true);
}

// The flag is cleared first so the dialog is gone before the action runs, and the closure is
// copied for the same reason as in pressTest.
void GesturesDetailPaneModel::runTestOnce() {
    setShowingTestConfirmation(false);
    const auto test = m_toolbarState.test;
    test();
}

void GesturesDetailPaneModel::runTestAlways() {
    setShowingTestConfirmation(false);
    m_defaults.set(DefaultsKeys::GestureRecognition::skipGestureTestConfirmation, true);
    const auto test = m_toolbarState.test;
    test();
}

void GesturesDetailPaneModel::cancelTest() {
    setShowingTestConfirmation(false);
}

void GesturesDetailPaneModel::setShowingTestConfirmation(bool showing) {
    if (showing == m_showingTestConfirmation) {
        return;
    }
    m_showingTestConfirmation = showing;
    Q_EMIT testConfirmationChanged();
}

} // namespace sorvel::features
