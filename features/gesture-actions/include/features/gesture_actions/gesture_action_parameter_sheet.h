#pragma once

#include "features/gesture_actions/gesture_action_parameter_sheet_model.h"

#include "foundation/scheduler.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace sorvel::ui {
class AppIconProvider;
class KeyboardShortcutRecorder;
} // namespace sorvel::ui

namespace sorvel::features {

// The sheet in which the user gives an action's text parameter: a prompt, the content of the kind (a URL field; an
// application field with a menu of running applications and Browse; a Shortcut name with the listed names; the
// keyboard-shortcut recorder; a folder field with Choose), the validation message in red, and Cancel and Add/Save.
// The host shows it window-modal (open(), never exec()) and closes it when it ends the pending action; Escape and
// the window's close button count as Cancel.
class GestureActionParameterSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int minimumSheetWidth = 420;
    static constexpr int idealSheetWidth = 460;

    // `appIcons` may be null (running applications then show the "app" symbol).
    GestureActionParameterSheet(GestureActionParameterSheetServices services, GesturePendingAction action,
                                QString value, GestureActionParameterSheetCallbacks callbacks,
                                foundation::Scheduler &scheduler, ui::AppIconProvider *appIcons,
                                QWidget *parent = nullptr);
    ~GestureActionParameterSheet() override;

    GestureActionParameterSheetModel &model() const { return *m_model; }
    // Shows a new pending action in the same sheet (its content is rebuilt when the kind changes).
    void setAction(const GesturePendingAction &action);

    QLabel *promptLabel() const { return m_prompt; }
    QLabel *validationLabel() const { return m_validation; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The field of the kind: the URL, Shortcut name, application or folder field; null for a keyboard shortcut.
    QLineEdit *valueField() const { return m_field; }
    ui::KeyboardShortcutRecorder *recorder() const { return m_recorder; }
    // The application or Shortcut menu button; null for other kinds or while no Shortcut menu is shown.
    QToolButton *menuButton() const { return m_menuButton; }
    QWidget *content() const { return m_content; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildContent();
    void fillApplicationMenu(QMenu &menu);
    void refresh();
    void refreshShortcutsArea();
    void growToFitContent();
    void orderFocusTopToBottom();

    GestureActionParameterSheetModel *m_model;
    foundation::Scheduler &m_scheduler;
    ui::AppIconProvider *m_appIcons;
    std::optional<GesturePendingAction::Kind> m_builtKind;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_prompt = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_validation = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_fieldPlaceholder = nullptr;
    ui::KeyboardShortcutRecorder *m_recorder = nullptr;
    QLabel *m_recorderMessage = nullptr;
    QToolButton *m_menuButton = nullptr;
    QPushButton *m_chooseFolder = nullptr;
    QWidget *m_shortcutsArea = nullptr;
    // What the Shortcuts area shows, so that typing a name does not rebuild an open menu.
    QString m_shortcutsAreaState;
    bool m_appeared = false;
};

} // namespace sorvel::features
