#pragma once

#include "features/services/gestures_action_toolbar_state.h"

#include "sorvel/core/user_defaults.h"

#include <QObject>
#include <QUuid>

#include <optional>

namespace sorvel::features {

// The detail pane's own state, without widgets: the selected gesture, the toolbar state the detail view's model
// published last, and the confirmation before a test run with its "don't ask again" flag in the user defaults.
class GesturesDetailPaneModel final : public QObject {
    Q_OBJECT

public:
    GesturesDetailPaneModel(std::optional<QUuid> selectedGestureID, UserDefaults &defaults, QObject *parent = nullptr);

    const std::optional<QUuid> &selectedGestureID() const { return m_selectedGestureID; }
    // A different selection resets the toolbar to its disabled state until the new gesture's state arrives.
    void setSelectedGestureID(const std::optional<QUuid> &identifier);

    const GesturesActionToolbarState &toolbarState() const { return m_toolbarState; }
    void setToolbarState(const GesturesActionToolbarState &state);
    // The placeholder came on screen: nothing can be added or tested.
    void placeholderShown() { setToolbarState(GesturesActionToolbarState::neutral()); }

    bool skipTestConfirmation() const;
    bool showingTestConfirmation() const { return m_showingTestConfirmation; }
    // The test button: runs at once when the user chose so, else asks.
    void pressTest();
    // The confirmation's buttons; each closes it and reads the toolbar state as it is now.
    void runTestOnce();
    void runTestAlways();
    void cancelTest();

Q_SIGNALS:
    void selectionChanged();
    void toolbarStateChanged();
    void testConfirmationChanged();

private:
    void setShowingTestConfirmation(bool showing);

    std::optional<QUuid> m_selectedGestureID;
    UserDefaults &m_defaults;
    GesturesActionToolbarState m_toolbarState;
    bool m_showingTestConfirmation = false;
};

} // namespace sorvel::features
