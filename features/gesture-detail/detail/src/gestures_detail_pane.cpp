/*
 * Lays out the detail column: a header with the gesture's name and the add and test buttons, and
 * below it either a placeholder or the detail view of the selected gesture. The pane model holds
 * the selection, the toolbar state and the confirmation flag, and its signals drive
 * rebuildContent, refreshToolbar and syncTestConfirmation. Toolbar state makes a round trip: the
 * detail view's model publishes it to the pane model, and refreshToolbar enables the buttons and
 * passes it back down to the view. The title comes up from the detail view and is cut to the width
 * the label has.
 */
#include "features/gesture_detail/gestures_detail_pane.h"

#include "features/services/label_elision.h"
#include "features/services/plain_message_box.h"

#include "features/gesture_actions/gesture_action_add_menu.h"
#include "features/gesture_detail/gestures_detail_view.h"

#include "sorvel/ui/empty_state_card.h"
#include "sorvel/ui/focus_ring.h"
#include "sorvel/ui/plain_text.h"
#include "sorvel/ui/styled_label.h"
#include "sorvel/ui/symbol_icons.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvel::features {

GesturesDetailPane::GesturesDetailPane(std::optional<QUuid> selectedGestureID, const GestureDetailServices &services,
                                       QWidget *parent)
    : QWidget(parent), m_services(services),
      m_model(new GesturesDetailPaneModel(selectedGestureID, services.defaults, this)) {
    setObjectName(QStringLiteral("gestures-detail-pane"));
    const auto &strings = services.strings;
    const auto gesturesTable = QStringLiteral("Gestures");

    m_toolBar = new QToolBar;
    m_toolBar->setObjectName(QStringLiteral("gestures-detail-toolbar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The shown gesture's name heads the column, as the scope's name heads the gesture list; a long name is cut
    // with an ellipsis and can be read whole in the tooltip.
    m_titleLabel =
        new ui::StyledLabel(QString(), ui::TextStyle::title3, QFont::Bold, ui::AppColor::SystemRole::primary);
    m_titleLabel->setObjectName(QStringLiteral("gestures-detail-title"));
    // Ignoring the text's own width keeps a long gesture name from widening the pane; the label
    // takes whatever the toolbar leaves over.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_titleLabel->setMinimumWidth(0);
    m_titleLabel->setContentsMargins(8, 0, 8, 0);
    // The cut depends on the width the layout gives the label, so it is worked out again on the
    // label's own resize events.
    m_titleLabel->installEventFilter(this);

    const auto addTitle = strings.string(QStringLiteral("gestures.detail.menu.add.action"), gesturesTable);
    m_addButton = new QToolButton;
    m_addButton->setObjectName(QStringLiteral("actions-add"));
    m_addButton->setIcon(ui::symbolIcon(QStringLiteral("plus")));
    m_addButton->setText(addTitle);
    m_addButton->setToolTip(addTitle);
    m_addButton->setAccessibleName(addTitle);
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_addMenu = new QMenu(m_addButton);
    // Filled anew each time it opens, so the entries follow the action availability at that
    // moment.
    connect(m_addMenu, &QMenu::aboutToShow, this, [this] {
        m_addMenu->clear();
        GestureActionAddMenuItems::populate(*m_addMenu, m_services.strings,
                                            *m_services.environment.actionAvailability(),
                                            [this](const GestureAction &action) {
                                                // Read when the item is chosen: the state the model published last.
                                                const auto add = m_model->toolbarState().addAction;
                                                // Called through a local copy, because adding an
                                                // action may publish a new toolbar state and replace
                                                // the stored closure while it is still running.
                                                add(action);
                                            });
    });
    m_addButton->setMenu(m_addMenu);
    m_toolBar->addWidget(m_addButton);

    const auto testTitle = strings.string(QStringLiteral("gestures.detail.test.action.button"), gesturesTable);
    m_testButton = new QToolButton;
    m_testButton->setObjectName(QStringLiteral("actions-test"));
    m_testButton->setIcon(ui::symbolIcon(QStringLiteral("play")));
    m_testButton->setText(testTitle);
    m_testButton->setToolTip(testTitle);
    m_testButton->setAccessibleName(testTitle);
    connect(m_testButton, &QToolButton::clicked, m_model, &GesturesDetailPaneModel::pressTest);
    m_toolBar->addWidget(m_testButton);
    // Reached with Tab like any other control; a toolbar's own buttons are not, by default. The style's own mark on
    // them is too faint to find on a dark desktop: they get the ring the lists have.
    for (auto *button : m_toolBar->findChildren<QToolButton *>()) {
        button->setFocusPolicy(Qt::TabFocus);
        ui::FocusRing::attach(*button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_titleLabel, 1);
    header->addWidget(m_toolBar);
    layout->addLayout(header);
    m_contentLayout = new QVBoxLayout;
    layout->addLayout(m_contentLayout, 1);

    connect(m_model, &GesturesDetailPaneModel::toolbarStateChanged, this, &GesturesDetailPane::refreshToolbar);
    connect(m_model, &GesturesDetailPaneModel::selectionChanged, this, &GesturesDetailPane::rebuildContent);
    connect(m_model, &GesturesDetailPaneModel::testConfirmationChanged, this,
            &GesturesDetailPane::syncTestConfirmation);
    // The model signals later changes only, so the first content and button states are fetched by
    // hand.
    rebuildContent();
    refreshToolbar();
}

// The confirmation is parented to the window, so it would outlive the pane if it were not deleted
// here.
GesturesDetailPane::~GesturesDetailPane() {
    delete m_testConfirmation.data();
}

void GesturesDetailPane::setSelectedGestureID(const std::optional<QUuid> &identifier) {
    m_model->setSelectedGestureID(identifier);
}

// Makes up for what rebuildContent leaves out in a hidden pane: there the model is not told that
// the placeholder is on screen until the pane is shown.
void GesturesDetailPane::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_detailView) {
        m_model->placeholderShown();
    }
}

// Without a selection the detail view is deleted and the placeholder is built once. With one, an
// existing view is switched to the new gesture, and only if there is none is the placeholder
// dropped and a view created. At most one of the two pages exists afterwards.
void GesturesDetailPane::rebuildContent() {
    const auto &selected = m_model->selectedGestureID();
    if (!selected) {
        delete m_detailView;
        m_detailView = nullptr;
        if (!m_placeholderPage) {
            m_placeholderPage = new QWidget;
            auto *insets = new QVBoxLayout(m_placeholderPage);
            insets->setContentsMargins(40, 40, 40, 40);
            m_placeholder = new ui::EmptyStateCard(
                m_services.strings.string(QStringLiteral("no.selection"), QStringLiteral("Localizable")),
                m_services.strings.string(QStringLiteral("select.a.gesture.from.the.list"),
                                          QStringLiteral("Localizable")),
                QStringLiteral("hand.draw"));
            insets->addWidget(m_placeholder);
            m_contentLayout->addWidget(m_placeholderPage);
        }
        setNavigationTitle(QString());
        if (isVisible()) {
            m_placeholderPage->show();
            m_model->placeholderShown();
        }
        return;
    }
    if (m_detailView) {
        m_detailView->setGestureID(*selected);
        return;
    }
    // m_placeholder sits inside the page and is deleted with it, so both pointers are cleared. A
    // null m_placeholderPage is what makes the next call without a selection build it again.
    delete m_placeholderPage;
    m_placeholderPage = nullptr;
    m_placeholder = nullptr;
    // A gesture that is not in the store starts with an empty list; the view itself then shows its
    // page for a missing gesture.
    const auto stored = m_services.gesturesStore.gesture(*selected);
    auto *viewModel = new GesturesDetailViewModel(*selected, stored ? stored->actions : QList<GestureAction>(),
                                                  {m_services.openPanel, m_services.strings});
    // The closure lives on in the detail view and its model, and during teardown the pane model
    // may go first. A state published after that is dropped.
    QPointer<GesturesDetailPaneModel> paneModel(m_model);
    m_detailView = new GesturesDetailView(
        *selected, viewModel,
        [paneModel](const GesturesActionToolbarState &state) {
            if (paneModel) {
                paneModel->setToolbarState(state);
            }
        },
        m_services);
    connect(m_detailView, &GesturesDetailView::navigationTitleChanged, this, &GesturesDetailPane::setNavigationTitle);
    m_contentLayout->addWidget(m_detailView);
    // The view did not exist when the state was last signalled, so it is given the current one
    // directly.
    m_detailView->setToolbarState(m_model->toolbarState());
    // Showing the view runs its showEvent, which attaches the store. The title is read after that,
    // so a visible pane gets the gesture's name and not the fallback label; in a hidden pane
    // navigationTitleChanged brings the name later.
    if (isVisible()) {
        m_detailView->show();
    }
    setNavigationTitle(m_detailView->navigationTitle());
}

void GesturesDetailPane::refreshToolbar() {
    const auto &state = m_model->toolbarState();
    m_addButton->setEnabled(state.canAdd);
    m_testButton->setEnabled(state.canTest);
    if (m_detailView) {
        m_detailView->setToolbarState(state);
    }
}

// Brings the dialog in line with the model's flag: opens one if the flag is set and none exists,
// and removes it if the flag is cleared.
void GesturesDetailPane::syncTestConfirmation() {
    if (!m_model->showingTestConfirmation()) {
        if (m_testConfirmation) {
            m_testConfirmation->hide();
            // This can run inside the dialog's own finished signal, by way of runTestOnce,
            // runTestAlways or cancelTest, so deletion has to wait for the event loop. The pointer
            // is cleared at once so that the next request builds a new dialog.
            m_testConfirmation->deleteLater();
            m_testConfirmation = nullptr;
        }
        return;
    }
    if (m_testConfirmation) {
        return;
    }
    const auto &strings = m_services.strings;
    const auto gesturesTable = QStringLiteral("Gestures");
    // The title is always shown, in the body as well: a window-modal box may be drawn without a title bar.
    const auto title = strings.string(QStringLiteral("gestures.detail.run.action.confirmation.title"), gesturesTable);
    auto *dialog = new QMessageBox(QMessageBox::Question, title, title, QMessageBox::NoButton, window());
    setPlainMessageBoxTexts(
        *dialog, title,
        strings.string(QStringLiteral("gestures.detail.run.action.confirmation.message"), gesturesTable));
    dialog->setObjectName(QStringLiteral("gestures-detail-test-confirmation"));
    auto *once = dialog->addButton(strings.string(QStringLiteral("gestures.detail.run.action.button"), gesturesTable),
                                   QMessageBox::AcceptRole);
    auto *always = dialog->addButton(strings.string(QStringLiteral("gestures.detail.run.action.always"), gesturesTable),
                                     QMessageBox::AcceptRole);
    auto *cancel =
        dialog->addButton(strings.string(QStringLiteral("shared.common.button.cancel"), QStringLiteral("Shared")),
                          QMessageBox::RejectRole);
    // Return must not run every action: the safe answer is the default, as in the delete confirmations.
    dialog->setDefaultButton(cancel);
    QPointer<GesturesDetailPaneModel> model(m_model);
    connect(dialog, &QMessageBox::finished, this, [model, dialog, once, always] {
        if (!model) {
            return;
        }
        if (dialog->clickedButton() == once) {
            model->runTestOnce();
        } else if (dialog->clickedButton() == always) {
            model->runTestAlways();
        } else {
            // Closing the box in some other way, such as with Escape, counts as cancelling. The
            // flag must be cleared here, or the next press on the test button would find it
            // already set and no dialog would open.
            model->cancelTest();
        }
    });
    m_testConfirmation = dialog;
    dialog->open();
}

// Cuts from the full m_navigationTitle, never from the label's text, so a name shortened in a
// narrow pane comes back when the pane widens. Before the label has a width the whole title is
// set.
void GesturesDetailPane::showTitle() {
    const auto room = m_titleLabel->contentsRect().width();
    m_titleLabel->setText(room > 0 ? m_titleLabel->fontMetrics().elidedText(m_navigationTitle, Qt::ElideRight, room)
                                   : m_navigationTitle);
}

// Only observes the resize; the event still goes on to the label as usual.
bool GesturesDetailPane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_titleLabel && event->type() == QEvent::Resize) {
        showTitle();
    }
    return QWidget::eventFilter(watched, event);
}

void GesturesDetailPane::setNavigationTitle(const QString &title) {
    if (title == m_navigationTitle) {
        return;
    }
    m_navigationTitle = title;
    m_titleLabel->setToolTip(ui::plainTextToolTip(title));
    showTitle();
    Q_EMIT navigationTitleChanged(title);
}

} // namespace sorvel::features
