#pragma once

#include "features/gesture-list/gesture_import_confirmation_sheet.h"
#include "features/gesture-list/gestures_list_pane_model.h"
#include "features/gesture-list/gestures_list_view.h"
#include "features/gesture-list/gestures_onboarding_card.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QMessageBox;
class QToolBar;
class QToolButton;

namespace sorvel::ui {
class ClipboardWaitNote;
}

namespace sorvel::features {

// The main window's middle column: the onboarding card while the quick start is open, a banner while recognition is
// off, and the gesture list of the sidebar's scope (or a placeholder without one), under a header with the title,
// the gesture count and the toolbar (inherited gestures, import, add). It shows the import confirmation sheet and
// the import/export alert of its own commands.
//
// The main window builds it with the shared sidebar selection and its binding of the selected gesture:
//     new GesturesListPane(services, sidebarSelectionBinding, selectedGestureBinding, parent);
// and calls selectedGestureIDDidChange() when it changes the selected gesture itself.
class GesturesListPane final : public QWidget {
    Q_OBJECT

public:
    // The single selected gesture, owned by the main window; `observe` (optional) reports the owner's own changes.
    struct SelectedGestureBinding {
        Binding<std::optional<QUuid>> value;
        std::function<foundation::ObservationToken(std::function<void()>)> observe;
    };

    GesturesListPane(GesturesListPaneServices services, SidebarSelectionBinding selection,
                     SelectedGestureBinding selectedGestureID, QWidget *parent = nullptr);
    ~GesturesListPane() override;

    GesturesListPaneModel &model() const { return *m_model; }
    // The list of the current scope; null while nothing is selected.
    GesturesListView *listView() const { return m_listView; }
    GesturesListViewModel *listModel() const { return m_listModel; }
    GesturesOnboardingCard *onboardingCard() const { return m_onboarding; }
    QWidget *recognitionBanner() const { return m_banner; }
    QWidget *placeholder() const { return m_placeholder; }
    QToolBar *toolbar() const { return m_toolbar; }
    QAction *inheritedToggleAction() const { return m_inheritedAction; }
    QToolButton *importMenuButton() const { return m_importButton; }
    QAction *addAction() const { return m_addAction; }
    QMessageBox *alertBox() const { return m_alert; }
    // Shown while an import waits for the clipboard.
    ui::ClipboardWaitNote *clipboardWaitNote() const { return m_clipboardWait; }
    GestureImportConfirmationPresentation &importPresentation() const { return *m_presentation; }

    void selectedGestureIDDidChange();

private:
    void refresh();
    void rebuildList();
    void showAlert();
    void takeAddRequest();

    GesturesListPaneServices m_services;
    SidebarSelectionBinding m_selection;
    SelectedGestureBinding m_selectedGestureID;
    GesturesListPaneModel *m_model = nullptr;
    GesturesListViewModel *m_listModel = nullptr;
    GesturesListView *m_listView = nullptr;
    GesturesOnboardingCard *m_onboarding = nullptr;
    QWidget *m_onboardingHolder = nullptr;
    QWidget *m_banner = nullptr;
    QWidget *m_placeholder = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QToolBar *m_toolbar = nullptr;
    QAction *m_inheritedAction = nullptr;
    QToolButton *m_importButton = nullptr;
    QAction *m_addAction = nullptr;
    QPointer<QMessageBox> m_alert;
    ui::ClipboardWaitNote *m_clipboardWait = nullptr;
    GestureImportConfirmationPresentation *m_presentation = nullptr;
    std::vector<foundation::ObservationToken> m_observations;
};

} // namespace sorvel::features
