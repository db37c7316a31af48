/*
 * Lays out the gesture list pane and keeps its widgets in step with GesturesListPaneModel. User
 * actions go to the model, whose signals come back here: refresh() copies its state into the
 * widgets, rebuildList() makes, rescopes or removes the list, takeAddRequest() hands on a pending
 * request for a new gesture, and showAlert() opens the alert held in the import state. The list
 * and its own model exist only while something is selected in the sidebar; otherwise a placeholder
 * takes their place. The constructor creates the widgets first and calls rebuildList() last,
 * because that call ends in a refresh of them all.
 */
#include "features/gesture-list/gestures_list_pane.h"

#include "features/services/label_elision.h"
#include "features/services/plain_message_box.h"

#include "sorvel/ui/app_appearance.h"
#include "sorvel/ui/clipboard_wait_note.h"
#include "sorvel/ui/empty_state_card.h"
#include "sorvel/ui/focus_ring.h"
#include "sorvel/ui/styled_label.h"
#include "sorvel/ui/symbol_icons.h"
#include "sorvel/ui/symbol_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvel::features {

namespace {

// The banner's tinted, rounded background.
class BannerSurface final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The colour is read from the palette at every paint, so a new highlight colour shows at the
    // next repaint without anything being stored here.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlphaF(static_cast<float>(ui::AppAppearance::Banner::infoBackgroundOpacity));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(path, fill);
    }
};

} // namespace

GesturesListPane::GesturesListPane(GesturesListPaneServices services, SidebarSelectionBinding selection,
                                   SelectedGestureBinding selectedGestureID, QWidget *parent)
    : QWidget(parent), m_services(services), m_selection(std::move(selection)),
      m_selectedGestureID(std::move(selectedGestureID)) {
    setObjectName(QStringLiteral("gestures-list-pane"));
    setAutoFillBackground(true);
    const auto &strings = m_services.strings;
    // The model takes the selection as it is now; later changes reach it through the observers
    // registered at the end of this constructor. The selected gesture is passed on as a binding.
    m_model = new GesturesListPaneModel(m_services, m_selection.get(), m_selectedGestureID.value, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header: title and count on the left, the toolbar on the right.
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 10, 8, 6);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title =
        new ui::StyledLabel(QString(), ui::TextStyle::title3, QFont::Bold, ui::AppColor::SystemRole::primary, header);
    m_title->setObjectName(QStringLiteral("gestures-list-title"));
    m_subtitle = new ui::StyledLabel(QString(), ui::TextStyle::subheadline, QFont::DemiBold,
                                     ui::AppColor::SystemRole::secondary, header);
    m_subtitle->setObjectName(QStringLiteral("gestures-list-subtitle"));
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    // The titles take the room the toolbar leaves; a long application name is cut rather than pushing the toolbar's
    // buttons into its overflow menu.
    headerRow->addLayout(titles, 1);
    m_toolbar = new QToolBar(header);
    m_toolbar->setObjectName(QStringLiteral("gestures-list-toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_inheritedAction = m_toolbar->addAction(QString());
    m_inheritedAction->setObjectName(QStringLiteral("gestures-list-toggle-inherited"));
    // A stack symbol alone does not say what it shows: this one button carries a short word beside its symbol, and
    // stays pressed while the inherited gestures are shown.
    m_inheritedAction->setCheckable(true);
    if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(m_inheritedAction))) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // A click flips the action's own check mark before this slot runs; the model then flips its
    // flag, and refresh() sets the mark from that flag, so the model has the last word.
    connect(m_inheritedAction, &QAction::triggered, m_model, &GesturesListPaneModel::toggleInheritedGestures);
    m_importButton = new QToolButton(m_toolbar);
    m_importButton->setObjectName(QStringLiteral("gestures-list-import-menu"));
    m_importButton->setIcon(ui::symbolIcon(QStringLiteral("square.and.arrow.down")));
    // The button has no command of its own: a press opens the menu at once.
    m_importButton->setPopupMode(QToolButton::InstantPopup);
    m_importButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The label and the menu's titles are set once, as they do not depend on the selection. The
    // tool tip does, and refresh() sets it.
    m_importButton->setText(m_model->importMenuLabel());
    auto *importMenu = new QMenu(m_importButton);
    QAction *importFile =
        importMenu->addAction(ui::symbolIcon(QStringLiteral("square.and.arrow.down")), m_model->importFileItemTitle());
    importFile->setObjectName(QStringLiteral("gestures-list-import-file"));
    connect(importFile, &QAction::triggered, m_model, &GesturesListPaneModel::requestImportFromFile);
    QAction *importClipboard =
        importMenu->addAction(ui::symbolIcon(QStringLiteral("doc.on.clipboard")), m_model->importClipboardItemTitle());
    importClipboard->setObjectName(QStringLiteral("gestures-list-import-clipboard"));
    connect(importClipboard, &QAction::triggered, m_model, &GesturesListPaneModel::importFromClipboard);
    m_importButton->setMenu(importMenu);
    m_toolbar->addWidget(m_importButton);
    m_addAction = m_toolbar->addAction(ui::symbolIcon(QStringLiteral("plus")), m_model->addHelp());
    m_addAction->setObjectName(QStringLiteral("gestures-list-add"));
    m_addAction->setToolTip(m_model->addHelp());
    connect(m_addAction, &QAction::triggered, m_model, &GesturesListPaneModel::requestAddGesture);
    headerRow->addWidget(m_toolbar);
    // A toolbar's buttons are left out of the Tab chain by default; here they are the only way to some commands.
    // The style's own mark on them is too faint to find on a dark desktop: they get the ring the lists have.
    for (auto *button : m_toolbar->findChildren<QToolButton *>()) {
        // The loop covers the buttons that exist at this point, so a button added to the toolbar
        // later needs the same two calls or it stays out of the Tab chain.
        button->setFocusPolicy(Qt::TabFocus);
        ui::FocusRing::attach(*button);
    }
    layout->addWidget(header);

    // The note and the model meet through two connections: cancelling the note ends the model's
    // wait, and the model's signal makes the note read isReadingClipboard() again. The note is not
    // changed directly on cancel, so a timeout, an answer and a cancel all reach it the same way.
    m_clipboardWait = new ui::ClipboardWaitNote(strings, this, this);
    layout->addWidget(m_clipboardWait);
    connect(m_clipboardWait, &ui::ClipboardWaitNote::cancelRequested, m_model,
            &GesturesListPaneModel::cancelClipboardImport);
    connect(m_model, &GesturesListPaneModel::readingClipboardChanged, this,
            [this] { m_clipboardWait->setWaiting(m_model->isReadingClipboard()); });

    // The card sits in a holder that carries the margins. Hiding the holder takes the margins away
    // too, where hiding the card alone would leave a 12 pixel gap at the top.
    m_onboardingHolder = new QWidget(this);
    auto *onboardingLayout = new QVBoxLayout(m_onboardingHolder);
    onboardingLayout->setContentsMargins(24, 12, 24, 0);
    // The card gets its first status here and later ones from refresh(). Its two callbacks capture
    // the pane, which owns the card through the holder and so outlives it.
    m_onboarding = new GesturesOnboardingCard(
        m_model->onboardingStatus(), [this] { m_model->grantAccessibilityPermission(); },
        [this] { m_model->dismissOnboarding(); }, strings, m_onboardingHolder);
    onboardingLayout->addWidget(m_onboarding);
    layout->addWidget(m_onboardingHolder);

    auto *bannerHolder = new QWidget(this);
    auto *bannerOuter = new QVBoxLayout(bannerHolder);
    bannerOuter->setContentsMargins(12, 12, 12, 0);
    m_banner = new BannerSurface(bannerHolder);
    m_banner->setObjectName(QStringLiteral("gestures-recognition-banner"));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(12, 6, 12, 6);
    bannerRow->setSpacing(12);
    bannerRow->addWidget(
        new ui::SymbolImage(QStringLiteral("pause.circle.fill"), 18, ui::AppColor::SystemRole::accent, m_banner));
    // The middle column can be narrow: the title wraps rather than being cut off beside the button.
    auto *bannerTitle = new ui::StyledLabel(
        strings.string(QStringLiteral("gestures.banner.recognition.disabled.title"), QStringLiteral("Gestures")),
        ui::TextStyle::body, QFont::DemiBold, ui::AppColor::SystemRole::primary, m_banner);
    bannerTitle->setWordWrap(true);
    bannerRow->addWidget(bannerTitle, 1);
    auto *enable = new QPushButton(
        strings.string(QStringLiteral("shared.menu.status.enablegestures"), QStringLiteral("Shared")), m_banner);
    enable->setObjectName(QStringLiteral("gestures-recognition-enable"));
    connect(enable, &QPushButton::clicked, m_model, &GesturesListPaneModel::enableRecognition);
    bannerRow->addWidget(enable);
    bannerOuter->addWidget(m_banner);
    layout->addWidget(bannerHolder);
    // From here on the member means the holder, not the painted surface, so that refresh() hides
    // the banner together with its outer margins. The object name stays on the surface inside.
    m_banner = bannerHolder;

    m_content = new QWidget(this);
    // The list scrolls, so at the smallest size the window allows it is the part that gives up height: the card and
    // the banner above it keep every line. Left to its minimum (that of the tallest page it may show) it would make
    // the layout squeeze everything, the card's wrapped steps first.
    m_content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content, 1);

    // The placeholder and the list share the content area's layout. The list is added by
    // rebuildList() when there is a selection, and refresh() hides the placeholder in that same
    // case.
    m_placeholder = new QWidget(m_content);
    m_placeholder->setObjectName(QStringLiteral("gestures-list-placeholder"));
    auto *placeholderLayout = new QVBoxLayout(m_placeholder);
    placeholderLayout->setContentsMargins(40, 60, 40, 12);
    // The list the user is asked to choose from.
    placeholderLayout->addWidget(new ui::EmptyStateCard(
        strings.string(QStringLiteral("no.selection"), QStringLiteral("Localizable")),
        strings.string(QStringLiteral("select.an.item.from.the.sidebar"), QStringLiteral("Localizable")),
        QStringLiteral("list.bullet"), nullptr, m_placeholder));
    placeholderLayout->addStretch();
    auto *hint =
        new ui::StyledLabel(strings.string(QStringLiteral("gestures.list.footer.hint"), QStringLiteral("Gestures")),
                            ui::TextStyle::caption, QFont::Normal, ui::AppColor::SystemRole::secondary, m_placeholder);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    placeholderLayout->addWidget(hint);
    contentLayout->addWidget(m_placeholder);

    // Works on the same import state that the model fills with a preview after reading the
    // clipboard.
    m_presentation = new GestureImportConfirmationPresentation(
        m_model->importState(),
        ImportConfirmationServices{m_services.environment.importExportService(), strings, m_services.scheduler}, this);

    // These connections report later changes only; the state at construction is applied by the
    // call to rebuildList() at the end.
    connect(m_model, &GesturesListPaneModel::changed, this, &GesturesListPane::refresh);
    connect(m_model, &GesturesListPaneModel::selectionChanged, this, &GesturesListPane::rebuildList);
    connect(m_model, &GesturesListPaneModel::showAddGestureChanged, this, &GesturesListPane::takeAddRequest);
    connect(&m_model->importState(), &ImportConfirmationState::importExportAlertChanged, this,
            &GesturesListPane::showAlert);
    // A binding may come without an observe function. The pane then keeps the selection it was
    // built with, unless the model is told otherwise.
    if (m_selection.observe) {
        m_observations.push_back(m_selection.observe([this] { m_model->setSelection(m_selection.get()); }));
    }
    if (m_selectedGestureID.observe) {
        m_observations.push_back(m_selectedGestureID.observe([this] { selectedGestureIDDidChange(); }));
    }
    // Has to stay last: it refreshes the title, toolbar, card, banner and placeholder, and all of
    // them must exist by then.
    rebuildList();
}

GesturesListPane::~GesturesListPane() {
    // The observers capture this pane, so they are dropped before anything else is taken down; a
    // change arriving later would otherwise call into a half-destroyed object.
    m_observations.clear();
    // The box was made for the window, not for this pane, so it is not deleted along with the
    // pane's children. Deleting null does nothing, which covers the case of no open alert.
    delete m_alert.data();
}

void GesturesListPane::selectedGestureIDDidChange() {
    // Without a sidebar selection there is no list to tell. A list made later gets the binding
    // itself.
    if (m_listModel) {
        m_listModel->selectedGestureIDDidChange();
    }
}

// Brings the list in line with the sidebar selection: none removes it, the first one creates it,
// and a further one moves the existing list to the new scope. Both of the last two end with a
// refresh and a look at a waiting add request.
void GesturesListPane::rebuildList() {
    const auto &selection = m_model->selection();
    if (!selection) {
        // The view goes first because it was built on a reference to the list model. Both pointers
        // are cleared at once, since refresh() and takeAddRequest() test the list model to know
        // whether there is a list.
        delete m_listView;
        m_listView = nullptr;
        delete m_listModel;
        m_listModel = nullptr;
        refresh();
        return;
    }
    if (!m_listModel) {
        // The list reaches copying, adding and importing through these callbacks, so a command
        // started in the list takes the same path through the pane's model as one from the
        // toolbar.
        m_listModel = new GesturesListViewModel(
            m_services.gesturesStore, m_services.registeredAppsStore, m_services.strings, selection->scope(),
            m_selectedGestureID.value,
            GesturesListHostActions{[this](const QList<GestureInfo> &gestures) { m_model->copyGestures(gestures); },
                                    [this] { m_model->requestAddGesture(); },
                                    [this] { m_model->requestImportFromFile(); },
                                    [this] { m_model->importFromClipboard(); }},
            this);
        m_listView = new GesturesListView(
            *m_listModel,
            GestureEditorServices{m_services.gesturesStore, m_services.registeredAppsStore,
                                  m_services.gestureRecognizer, m_services.defaults, m_services.strings},
            m_content);
        m_content->layout()->addWidget(m_listView);
    } else {
        // A new scope empties the multiple selection; the list settles the single one against the scope.
        m_listModel->setScope(selection->scope());
        m_listModel->setSelectedGestureIDs({});
    }
    // The refresh passes the inherited gestures to the list before an add request is handed to it.
    refresh();
    // A request made while nothing was selected is still set in the model; this is the point where
    // it finds a list.
    takeAddRequest();
}

// Copies the model's whole visible state into the widgets each time, without working out what
// changed. It can therefore be called at any moment after construction, and twice in a row does no
// harm.
void GesturesListPane::refresh() {
    const auto &model = *m_model;
    setElidedText(*m_title, model.title());
    m_subtitle->setText(model.subtitle());
    setWindowTitle(model.title());

    m_inheritedAction->setVisible(model.showsInheritedToggle());
    m_inheritedAction->setIcon(ui::symbolIcon(model.inheritedToggleSymbol()));
    m_inheritedAction->setText(model.inheritedToggleLabel());
    m_inheritedAction->setToolTip(model.inheritedToggleHelp());
    // Setting the mark from code does not emit triggered, so this cannot flip the model's flag
    // again.
    m_inheritedAction->setChecked(model.showInheritedGestures());
    // The accessible name goes on the toolbar's button for the action, and it follows the tool
    // tip, which says whether a press shows or hides the gestures.
    if (auto *button = m_toolbar->widgetForAction(m_inheritedAction)) {
        button->setAccessibleName(model.inheritedToggleHelp());
    }
    m_importButton->setEnabled(model.isImportEnabled());
    m_importButton->setToolTip(model.importHelp());
    m_importButton->setAccessibleName(model.importHelp());
    m_addAction->setEnabled(model.isAddEnabled());

    m_onboardingHolder->setVisible(model.showsOnboardingCard());
    m_onboarding->setStatus(model.onboardingStatus());
    m_banner->setVisible(model.showsRecognitionBanner());

    m_placeholder->setVisible(!model.selection());
    // There is no list model before the first selection or after the selection is cleared.
    if (m_listModel) {
        m_listModel->setInherited(model.showInheritedGestures(), model.inheritedGestures());
    }
}

void GesturesListPane::takeAddRequest() {
    // With no list yet the flag is left set, and rebuildList() comes back here once there is one.
    if (!m_model->showAddGesture() || !m_listModel) {
        return;
    }
    // Cleared before the list is asked. Clearing emits showAddGestureChanged and so enters this
    // method again, where the check above ends it. A flag left set would also swallow the next
    // request, as the model ignores an unchanged value.
    m_model->setShowAddGesture(false);
    m_listModel->requestAddGesture();
}

void GesturesListPane::showAlert() {
    const auto &alert = m_model->importState().importExportAlert();
    // The signal also comes when the alert is cleared, as the handler below does after the box
    // closes; there is nothing to open then.
    if (!alert) {
        return;
    }
    if (m_alert) {
        // Detached before closing, so that taking down the old box does not run its finished
        // handler while the new alert is already in the state.
        m_alert->disconnect(this);
        m_alert->close();
        m_alert->deleteLater();
    }
    m_alert = makeImportExportAlertBox(
        *alert, m_services.strings.string(QStringLiteral("shared.common.button.ok"), QStringLiteral("Shared")),
        window());
    m_alert->setObjectName(QStringLiteral("gestures-list-alert"));
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    // The id is copied because the reference above points into the import state, whose alert may
    // be replaced while the box is open.
    const QUuid shown = alert->id;
    connect(m_alert, &QMessageBox::finished, this, [this, shown] {
        const auto &current = m_model->importState().importExportAlert();
        // Only the alert this box showed is cleared. If alert A is still closing when B has been
        // set, the ids differ and B stays.
        if (current && current->id == shown) {
            m_model->importState().setImportExportAlert(std::nullopt);
        }
    });
    // open() returns at once, so the result arrives through the finished signal and not here.
    m_alert->open();
}

} // namespace sorvel::features
