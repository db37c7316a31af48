/*
 * Asks for the one parameter an action needs, with content that depends on the action's kind: a
 * text field, an application menu, a shortcut recorder or a folder button. The sheet's model holds
 * the value and the rules; widgets pass the user's input to it, and its changed signal runs
 * refresh, which writes the state back into the widgets. buildContent makes the fields for one
 * kind and leaves the pointers of the others null, and refresh relies on the built kind matching
 * the model's. The sheet does not close itself; cancel and confirm go to the model and its
 * callbacks.
 */
#include "features/gesture_actions/gesture_action_parameter_sheet.h"

#include "sorvel/ui/app_icon_provider.h"
#include "sorvel/ui/keyboard_shortcut_recorder.h"
#include "sorvel/ui/plain_text.h"
#include "sorvel/ui/symbol_icons.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvel::features {

namespace {

using Kind = GesturePendingAction::Kind;

const QString gesturesTable = QStringLiteral("Gestures");
const QString sharedTable = QStringLiteral("Shared");

// The lower limit keeps the size above zero, as setPointSizeF requires: a base of 13 points gives
// 11.5, and a base of 2 gives 1 instead of 0.5.
QFont captionFont(const QFont &base) {
    QFont font = base;
    font.setPointSizeF(std::max(1.0, base.pointSizeF() - 1.5));
    return font;
}

QLabel *secondaryCaption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(captionFont(label->font()));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}

// A field that shows a value the user chooses elsewhere: greyed while empty, its text still selectable.
QLineEdit *readOnlyField(const QString &title, QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setAccessibleName(title);
    field->setPlaceholderText(title);
    field->setGraphicsEffect(new QGraphicsOpacityEffect(field));
    return field;
}

// Typing comes back here through the model's changed signal and refresh. Setting the same text
// again would move the cursor to the end in the middle of an edit, so an equal text is left alone.
void setFieldText(QLineEdit *field, const QString &text) {
    if (field->text() != text) {
        field->setText(text);
    }
}

// Works on the effect that readOnlyField installs; a field without one is left as it is.
void setEmptyLook(QLineEdit *field, bool empty) {
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(field->graphicsEffect())) {
        effect->setOpacity(empty ? 0.6 : 1.0);
    }
}

// The menu is a child of the button because setMenu does not take ownership; this way it is
// deleted together with the button.
QToolButton *makeMenuButton(const QString &title, const QString &symbol, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setIcon(ui::symbolIcon(symbol));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setMenu(new QMenu(button));
    return button;
}

// The prominent look of the confirm button: filled with the accent colour while it can be pressed. The disabled
// colours are left alone, so a button that cannot be pressed never looks as if it could.
void makeProminent(QPushButton *button) {
    QPalette palette = button->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Highlight));
        palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::HighlightedText));
    }
    button->setPalette(palette);
}

} // namespace

// Creates the model first, then the prompt, the content and the buttons around it. The model is a
// child of the sheet, so handlers that capture its pointer inside the sheet's widgets can rely on
// it while the sheet lives.
GestureActionParameterSheet::GestureActionParameterSheet(GestureActionParameterSheetServices services,
                                                         GesturePendingAction action, QString value,
                                                         GestureActionParameterSheetCallbacks callbacks,
                                                         foundation::Scheduler &scheduler,
                                                         ui::AppIconProvider *appIcons, QWidget *parent)
    : QDialog(parent), m_model(new GestureActionParameterSheetModel(std::move(services), action, std::move(value),
                                                                    std::move(callbacks), this)),
      m_scheduler(scheduler), m_appIcons(appIcons) {
    setObjectName(QStringLiteral("action-parameter-sheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(minimumSheetWidth);
    resize(idealSheetWidth, sizeHint().height());

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(20, 12, 20, 12);
    m_layout->setSpacing(16);

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("action-parameter-prompt"));
    QFont headline = m_prompt->font();
    headline.setBold(true);
    m_prompt->setFont(headline);
    m_layout->addWidget(m_prompt);

    m_validation = new QLabel(this);
    m_validation->setObjectName(QStringLiteral("action-parameter-validation"));
    m_validation->setFont(captionFont(m_validation->font()));
    m_validation->setStyleSheet(QStringLiteral("color: #d70015;"));
    m_validation->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    m_cancel = new QPushButton(m_model->cancelButtonTitle(), this);
    m_cancel->setObjectName(QStringLiteral("action-parameter-cancel"));
    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(QStringLiteral("action-parameter-confirm"));
    // Return confirms, as in every dialog, but only what can be confirmed: a disabled default button ignores it.
    // No button takes the default over by having the focus, so Return never cancels.
    for (auto *button : {m_cancel, m_confirm}) {
        button->setAutoDefault(false);
    }
    m_confirm->setDefault(true);
    makeProminent(m_confirm);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_model->cancel(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { m_model->confirm(); });

    // The content is built when the layout holds only the prompt, so that it lands at place 1,
    // above the validation text added next.
    buildContent();
    m_layout->addWidget(m_validation);
    m_layout->addStretch(1);
    m_layout->addLayout(buttons);

    connect(m_model, &GestureActionParameterSheetModel::changed, this, &GestureActionParameterSheet::refresh);
    // The first state is written by hand, since nothing has emitted changed since the connection
    // was made.
    refresh();
}

GestureActionParameterSheet::~GestureActionParameterSheet() = default;

// Gives an open sheet another action. With the same kind the fields are kept and the model just
// takes the new action; with another kind the content is replaced in between.
void GestureActionParameterSheet::setAction(const GesturePendingAction &action) {
    const bool rebuild = action.kind != m_model->action().kind;
    if (rebuild) {
        // The content is made for one kind; a new kind gets new fields before the model runs its task.
        m_builtKind.reset();
        m_model->blockSignals(true);
        // This first step only tells the model the new kind, keeping the old mode, because
        // buildContent reads the kind from the model. Signals are blocked so that refresh does not
        // run while the old fields are still in place; the real action follows once the new fields
        // exist.
        m_model->setAction(GesturePendingAction(action.kind, m_model->action().mode));
        m_model->blockSignals(false);
        buildContent();
        m_model->setAction(action);
        // showEvent reports the appearance only once, so a sheet that is already shown has to
        // report it again for the new kind.
        if (m_appeared) {
            m_model->appeared();
        }
    } else {
        m_model->setAction(action);
    }
    refresh();
}

// QDialog::reject is not called, so the dialog does not hide on its own here.
void GestureActionParameterSheet::reject() {
    // Escape and the close button count as Cancel; the host closes the sheet.
    m_model->cancel();
}

// Sets the first focus and tells the model that the sheet has appeared, on the first show only;
// hiding and showing it again does neither.
void GestureActionParameterSheet::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!m_appeared) {
        m_appeared = true;
        // The recorder only hears keys while it has the focus; the sheet opens to be typed or pressed into.
        if (m_recorder) {
            m_recorder->setFocus();
        } else if (m_field && !m_field->isReadOnly()) {
            m_field->setFocus();
        } else if (m_menuButton) {
            m_menuButton->setFocus();
        } else if (m_chooseFolder) {
            m_chooseFolder->setFocus();
        }
        m_model->appeared();
    }
}

// Lists the running applications, then an entry to browse for another. Runs when the menu opens
// and again when the list changes while it is visible.
void GestureActionParameterSheet::fillApplicationMenu(QMenu &menu) {
    // Filled again while open: the item the pointer or the keyboard is on stays the active one.
    const QString active = menu.activeAction() ? menu.activeAction()->objectName() : QString();
    menu.clear();
    const auto running = m_model->runningApplications();
    for (const auto &app : running) {
        const QIcon icon = m_appIcons ? m_appIcons->icon(app) : ui::symbolIcon(QStringLiteral("app"));
        auto *item = menu.addAction(icon, ui::plainMenuText(app.displayName));
        item->setObjectName(QStringLiteral("action-parameter-running-") + app.bundleIdentifier);
        // The identifier is copied into the handler because the list it comes from is gone when
        // this function returns.
        connect(item, &QAction::triggered, m_model,
                [model = m_model, id = app.bundleIdentifier] { model->chooseApplication(id); });
    }
    if (!running.isEmpty()) {
        menu.addSeparator();
    }
    auto *browse =
        menu.addAction(m_model->strings().string(QStringLiteral("shared.common.action.browse"), sharedTable));
    browse->setObjectName(QStringLiteral("action-parameter-browse-application"));
    connect(browse, &QAction::triggered, m_model, &GestureActionParameterSheetModel::pickApplication);
    if (active.isEmpty()) {
        return;
    }
    for (auto *action : menu.actions()) {
        if (action->objectName() == active) {
            menu.setActiveAction(action);
            break;
        }
    }
}

// Replaces the content widget when the model's kind differs from the one already built. refresh
// calls it each time, so the early return is the usual path, and it keeps the fields, with their
// cursor and focus, between changes.
void GestureActionParameterSheet::buildContent() {
    const Kind kind = m_model->action().kind;
    if (m_builtKind == kind) {
        return;
    }
    if (m_content) {
        m_layout->removeWidget(m_content);
        // Deleted later and not at once, because the call may have started from a signal of one of
        // these widgets.
        m_content->deleteLater();
    }
    // These pointed into the old content. They have to be null before the new fields are made,
    // since showEvent and refresh use them to tell which controls exist.
    m_field = nullptr;
    m_fieldPlaceholder = nullptr;
    m_recorder = nullptr;
    m_recorderMessage = nullptr;
    m_menuButton = nullptr;
    m_chooseFolder = nullptr;
    m_shortcutsArea = nullptr;
    // The next shortcuts area starts out empty, so a remembered state must not make it look up to
    // date.
    m_shortcutsAreaState.clear();
    m_builtKind = kind;
    // An application menu open until now goes with the old content.
    m_model->setApplicationMenuShown(false);

    const auto &strings = m_model->strings();
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("action-parameter-content"));
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    switch (kind) {
    case Kind::openURL: {
        m_field = new QLineEdit(m_model->value(), m_content);
        m_field->setObjectName(QStringLiteral("action-parameter-url"));
        m_field->setPlaceholderText(
            strings.string(QStringLiteral("gestures.parameters.url.placeholder"), gesturesTable));
        m_field->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
        // textEdited fires for the user's typing but not for setText, so a text written by refresh
        // is not sent back to the model.
        connect(m_field, &QLineEdit::textEdited, m_model, &GestureActionParameterSheetModel::setValue);
        layout->addWidget(m_field);
        break;
    }
    case Kind::launchApplication: {
        // Created empty: refresh fills it with the model's display value, which is separate from
        // the stored value.
        m_field = readOnlyField(
            strings.string(QStringLiteral("gestures.parameters.application.section.title"), gesturesTable), m_content);
        m_field->setObjectName(QStringLiteral("action-parameter-application"));
        layout->addWidget(m_field);
        m_menuButton = makeMenuButton(
            strings.string(QStringLiteral("gestures.parameters.choose.application.button"), gesturesTable),
            QStringLiteral("app"), m_content);
        m_menuButton->setObjectName(QStringLiteral("action-parameter-choose-application"));
        QMenu *menu = m_menuButton->menu();
        // The running applications are followed only while the menu is open, and it is filled again as they launch
        // and end.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            m_model->setApplicationMenuShown(true);
            fillApplicationMenu(*menu);
        });
        connect(menu, &QMenu::aboutToHide, m_model, [model = m_model] { model->setApplicationMenuShown(false); });
        // The menu is the context object, so the connection ends with it and the handler cannot
        // run with a deleted menu after the content is replaced.
        connect(m_model, &GestureActionParameterSheetModel::runningApplicationsChanged, menu, [this, menu] {
            if (menu->isVisible()) {
                fillApplicationMenu(*menu);
            }
        });
        layout->addWidget(m_menuButton, 0, Qt::AlignLeft);
        break;
    }
    case Kind::runShortcut: {
        m_field = new QLineEdit(m_model->value(), m_content);
        m_field->setObjectName(QStringLiteral("action-parameter-shortcut-name"));
        m_field->setPlaceholderText(
            strings.string(QStringLiteral("gestures.parameters.shortcut.name.placeholder"), gesturesTable));
        connect(m_field, &QLineEdit::textEdited, m_model, &GestureActionParameterSheetModel::setValue);
        layout->addWidget(m_field);
        // Left empty here; refreshShortcutsArea fills it and fills it again as the names load.
        m_shortcutsArea = new QWidget(m_content);
        m_shortcutsArea->setObjectName(QStringLiteral("action-parameter-shortcuts"));
        auto *areaLayout = new QVBoxLayout(m_shortcutsArea);
        areaLayout->setContentsMargins(0, 0, 0, 0);
        areaLayout->setSpacing(2);
        layout->addWidget(m_shortcutsArea);
        break;
    }
    case Kind::keyboardShortcut: {
        m_recorder = new ui::KeyboardShortcutRecorder(strings, m_scheduler, m_content);
        m_recorder->setObjectName(QStringLiteral("action-parameter-recorder"));
        m_recorder->setFixedHeight(28);
        m_recorder->setToolTip(strings.string(QStringLiteral("shortcuts.recorder.hint"), sharedTable));
        // Set before shortcutChanged is connected, so the starting value is not reported to the
        // model as a new choice.
        m_recorder->setShortcut(m_model->value());
        m_recorder->setOnInvalidAttempt([model = m_model] { model->recorderRefusedKeyPress(); });
        connect(m_recorder, &ui::KeyboardShortcutRecorder::shortcutChanged, m_model,
                &GestureActionParameterSheetModel::setValue);
        layout->addWidget(m_recorder);
        m_recorderMessage = secondaryCaption(QString(), m_content);
        m_recorderMessage->setObjectName(QStringLiteral("action-parameter-recorder-message"));
        layout->addWidget(m_recorderMessage);
        auto *clearRow = new QHBoxLayout;
        clearRow->addStretch(1);
        auto *clear =
            new QPushButton(strings.string(QStringLiteral("shortcuts.recorder.clear"), sharedTable), m_content);
        clear->setObjectName(QStringLiteral("action-parameter-clear-shortcut"));
        // In a dialog a push button with the focus would otherwise become the default, and Return
        // would then press it in place of the confirm button.
        clear->setAutoDefault(false);
        connect(clear, &QPushButton::clicked, m_model, &GestureActionParameterSheetModel::clearShortcut);
        clearRow->addWidget(clear);
        layout->addLayout(clearRow);
        break;
    }
    case Kind::openFolder: {
        m_field = readOnlyField(
            strings.string(QStringLiteral("gestures.parameters.folder.section.title"), gesturesTable), m_content);
        m_field->setObjectName(QStringLiteral("action-parameter-folder"));
        m_field->setPlaceholderText(
            strings.string(QStringLiteral("gestures.parameters.folder.placeholder"), gesturesTable));
        layout->addWidget(m_field);
        m_chooseFolder = new QPushButton(
            strings.string(QStringLiteral("gestures.parameters.choose.folder.button"), gesturesTable), m_content);
        m_chooseFolder->setObjectName(QStringLiteral("action-parameter-choose-folder"));
        m_chooseFolder->setAutoDefault(false);
        connect(m_chooseFolder, &QPushButton::clicked, m_model, &GestureActionParameterSheetModel::pickFolder);
        layout->addWidget(m_chooseFolder, 0, Qt::AlignLeft);
        break;
    }
    }
    // Place 1 lies between the prompt and the validation text, so a rebuilt content returns to the
    // spot of the old one.
    m_layout->insertWidget(1, m_content);
}

// Writes the model's whole state into the widgets. The order matters: the content must fit the
// kind before its fields are used without null checks, and the focus order and the height come
// last because they depend on the widgets and texts set before them.
void GestureActionParameterSheet::refresh() {
    buildContent();
    m_prompt->setText(m_model->promptText());
    // The window manager shows the sheet as a window of its own: name it after what it asks for.
    setWindowTitle(m_model->promptText());
    switch (m_model->action().kind) {
    case Kind::openURL:
    case Kind::runShortcut:
        setFieldText(m_field, m_model->value());
        break;
    case Kind::launchApplication: {
        const QString shown = m_model->applicationDisplayValue();
        setFieldText(m_field, shown);
        setEmptyLook(m_field, shown.isEmpty());
        break;
    }
    case Kind::openFolder: {
        const QString shown = m_model->folderDisplayValue();
        setFieldText(m_field, shown);
        setEmptyLook(m_field, shown.isEmpty());
        break;
    }
    case Kind::keyboardShortcut:
        m_recorder->setShortcut(m_model->value());
        m_recorderMessage->setText(m_model->shortcutValidationMessage().value_or(QString()));
        // Hidden when there is no message, so that an empty line takes up no room in the layout.
        m_recorderMessage->setVisible(m_model->shortcutValidationMessage().has_value());
        break;
    }
    if (m_shortcutsArea) {
        refreshShortcutsArea();
    }
    // No message means the label is hidden as well as emptied, which also leaves it out of the
    // height worked out at the end.
    const auto message = m_model->validationMessage();
    m_validation->setText(message.value_or(QString()));
    m_validation->setVisible(message.has_value());
    m_confirm->setText(m_model->confirmButtonTitle());
    // Disabling the button also turns Return off, since it is the dialog's default button.
    m_confirm->setEnabled(m_model->canConfirm());
    orderFocusTopToBottom();
    growToFitContent();
}

void GestureActionParameterSheet::orderFocusTopToBottom() {
    // The buttons are made before the content they close, and a Shortcut menu appears after both: put the content
    // first, so Tab walks the sheet as it reads and Cancel is never the first stop.
    QList<QWidget *> chain;
    // The search goes through all levels below the content and returns siblings in the order they
    // were made, which here is the order from top to bottom.
    for (auto *child : m_content->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus) {
            chain.append(child);
        }
    }
    chain.append({m_cancel, m_confirm});
    // Links neighbours in pairs. For a folder the chain is the field, the choose button, Cancel
    // and confirm, so three calls tie it together.
    for (qsizetype index = 1; index < chain.size(); ++index) {
        QWidget::setTabOrder(chain.at(index - 1), chain.at(index));
    }
}

void GestureActionParameterSheet::growToFitContent() {
    // A message that wraps needs the more height the narrower the sheet is, and the minimum a layout gives its
    // window does not follow the width the window has: a two-line message would be squeezed into the room of one.
    // The sheet grows to the height its present width needs; it never shrinks under the user's hand.
    m_layout->invalidate();
    // A layout with wrapping labels is asked for its height at the present width; one without them
    // just gives its minimum. If 210 is needed and the sheet is 180 high, it grows to 210; at 300
    // it stays as it is.
    const int needed =
        m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(width()) : m_layout->totalMinimumSize().height();
    if (needed > height()) {
        resize(width(), needed);
    }
}

// Shows one of four things below the name field: a loading row, a menu of names, a failure text or
// a text saying there are none. They are tested in that order, so names that are available are
// offered even if a fetch has failed.
void GestureActionParameterSheet::refreshShortcutsArea() {
    // Puts all that the area shows into one text: while loading with no names yet it reads 1/0/,
    // and names follow separated by line breaks. refresh also runs on each edit of the name field,
    // and comparing this text saves the button and its open menu from being rebuilt then.
    const QString state =
        QStringLiteral("%1/%2/").arg(m_model->isLoadingShortcuts()).arg(m_model->shortcutsFetchFailed()) +
        m_model->availableShortcuts().join(QChar(u'\n'));
    // The second test makes sure that an area which has just been created is filled whatever the
    // remembered state says.
    if (state == m_shortcutsAreaState && !m_shortcutsArea->layout()->isEmpty()) {
        return;
    }
    m_shortcutsAreaState = state;
    auto *layout = m_shortcutsArea->layout();
    while (auto *item = layout->takeAt(0)) {
        if (auto *widget = item->widget()) {
            // Hidden at once: the widget may be the sender of the call that got us here, so it goes later.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item, which has to be deleted here; doing so does not
        // delete the widget it held.
        delete item;
    }
    // It pointed to the button just scheduled for deletion, and it stays null unless names are
    // available below.
    m_menuButton = nullptr;
    const auto &strings = m_model->strings();
    if (m_model->isLoadingShortcuts()) {
        auto *row = new QWidget(m_shortcutsArea);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *progress = new QProgressBar(row);
        progress->setObjectName(QStringLiteral("action-parameter-shortcuts-loading"));
        // An equal minimum and maximum of zero makes the bar show activity without a known end.
        progress->setRange(0, 0);
        progress->setFixedWidth(60);
        progress->setMaximumHeight(12);
        progress->setTextVisible(false);
        rowLayout->addWidget(progress);
        auto *loading = secondaryCaption(
            strings.string(QStringLiteral("gestures.parameters.shortcuts.loading"), gesturesTable), row);
        // secondaryCaption turns wrapping on; beside the progress bar the text should stay on one
        // line.
        loading->setWordWrap(false);
        rowLayout->addWidget(loading);
        rowLayout->addStretch(1);
        layout->addWidget(row);
    } else if (!m_model->availableShortcuts().isEmpty()) {
        m_menuButton =
            makeMenuButton(strings.string(QStringLiteral("gestures.parameters.choose.shortcut.button"), gesturesTable),
                           QStringLiteral("list.bullet"), m_shortcutsArea);
        m_menuButton->setObjectName(QStringLiteral("action-parameter-choose-shortcut"));
        for (const auto &name : m_model->availableShortcuts()) {
            // Names are the user's own: shown as they are, never looked up.
            auto *item = m_menuButton->menu()->addAction(ui::plainMenuText(name));
            // Choosing a name sets the model's value, as typing does, and the text reaches the
            // field through refresh. The name is copied into the handler because the loop's
            // reference ends with this call.
            connect(item, &QAction::triggered, m_model, [model = m_model, name] { model->setValue(name); });
        }
        layout->addWidget(m_menuButton);
    } else if (m_model->shortcutsFetchFailed()) {
        auto *failed =
            secondaryCaption(strings.string(QStringLiteral("gestures.parameters.shortcuts.load.failed"), gesturesTable),
                             m_shortcutsArea);
        failed->setObjectName(QStringLiteral("action-parameter-shortcuts-failed"));
        layout->addWidget(failed);
        layout->addWidget(secondaryCaption(
            strings.string(QStringLiteral("gestures.parameters.shortcuts.load.failed.hint"), gesturesTable),
            m_shortcutsArea));
    } else {
        // Reached when nothing is loading, no names came and no failure was reported, so the fetch
        // is not described as failed.
        auto *empty = secondaryCaption(
            strings.string(QStringLiteral("gestures.parameters.shortcuts.empty"), gesturesTable), m_shortcutsArea);
        empty->setObjectName(QStringLiteral("action-parameter-shortcuts-empty"));
        layout->addWidget(empty);
    }
}

} // namespace sorvel::features
