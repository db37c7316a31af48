#include "features/settings/settings_root_view.h"

#include "features/settings/settings_pages.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>

#include "sorvel/ui/cramped_scroll_area.h"
#include "sorvel/ui/symbol_icons.h"
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace sorvel::features {

SettingsRootView::SettingsRootView(SettingsServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_viewModel(services.defaults), m_general(services, m_viewModel),
      m_gestures(services.defaults), m_appearance(services.defaults, palette().color(QPalette::Highlight)) {
    setObjectName(QStringLiteral("settings-root"));
    const auto settingsTable = QStringLiteral("Settings");
    setWindowTitle(services.strings.string(QStringLiteral("settings.title"), settingsTable));

    // Vertical so that a banner can sit above the content (showAboveContent).
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);
    // The two columns' minimums are wider than a small monitor at a large scale: there they scroll.
    layout->addWidget(new ui::CrampedScrollArea(splitter, this));

    m_sidebar = new QListWidget(splitter);
    m_sidebar->setObjectName(QStringLiteral("settings-sidebar"));
    m_sidebar->setMinimumWidth(sidebarMinimumWidth);
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setIconSize(QSize(18, 18));
    m_sidebar->setSpacing(2);
    for (const auto category : allSettingsCategories()) {
        auto *item = new QListWidgetItem(ui::symbolIcon(symbolName(category)),
                                         services.strings.string(titleKey(category), settingsTable), m_sidebar);
        item->setData(Qt::UserRole, rawValue(category));
        item->setSizeHint(QSize(0, 36));
    }

    auto *detailColumn = new QWidget(splitter);
    detailColumn->setMinimumWidth(detailMinimumWidth);
    detailColumn->setMaximumWidth(detailMaximumWidth);
    auto *detailLayout = new QVBoxLayout(detailColumn);
    detailLayout->setContentsMargins(20, 12, 20, 0);
    m_title = new QLabel(detailColumn);
    m_title->setObjectName(QStringLiteral("settings-page-title"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    detailLayout->addWidget(m_title);
    m_detail = new QScrollArea(detailColumn);
    m_detail->setWidgetResizable(true);
    m_detail->setFrameShape(QFrame::NoFrame);
    detailLayout->addWidget(m_detail);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, detailIdealWidth});

    connect(m_sidebar, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            m_viewModel.selectCategory(allSettingsCategories().at(row));
        }
    });
    connect(&m_viewModel, &SettingsRootViewModel::selectedCategoryChanged, this, &SettingsRootView::showCategory);
    showCategory(m_viewModel.selectedCategory());

    // A request made before the window existed is honoured now, then every later one.
    connect(&services.settingsNavigator, &SettingsNavigator::destinationChanged, this,
            &SettingsRootView::honourNavigatorRequest);
    honourNavigatorRequest();

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            refreshFromDesktop();
        }
    });
    if (services.gestureRecognizerNotifier) {
        // The general page shows the snapshot, so the snapshot follows the recogniser: recognition switched by the
        // global shortcut, the tray menu or the main window must not leave the switch here showing the old state.
        connect(services.gestureRecognizerNotifier, SIGNAL(stateChanged()), this, SLOT(refreshRecognizerSnapshot()));
    }
}

SettingsRootView::~SettingsRootView() = default;

void SettingsRootView::honourNavigatorRequest() {
    const auto destination = m_services.settingsNavigator.destination();
    if (!destination) {
        return;
    }
    m_viewModel.selectCategory(*destination);
    m_services.settingsNavigator.clear();
}

void SettingsRootView::showCategory(SettingsCategory category) {
    const auto row = static_cast<int>(allSettingsCategories().indexOf(category));
    if (m_sidebar->currentRow() != row) {
        const QSignalBlocker blocker(m_sidebar);
        m_sidebar->setCurrentRow(row);
    }
    m_title->setText(m_services.strings.string(titleKey(category), QStringLiteral("Settings")));

    QWidget *page = nullptr;
    m_support.reset();
    switch (category) {
    case SettingsCategory::general: {
        QWidget *recorder = m_services.makeShortcutRecorder ? m_services.makeShortcutRecorder() : nullptr;
        page = new GeneralSettingsPage(m_general, m_services.strings, recorder, nullptr,
                                       !m_services.isTrayAvailable || m_services.isTrayAvailable());
        break;
    }
    case SettingsCategory::gestures:
        page = new GestureSettingsPage(m_gestures, m_services.strings);
        break;
    case SettingsCategory::appearance:
        page = new AppearanceSettingsSection(m_appearance, m_services.strings);
        break;
    case SettingsCategory::support:
        // The support page keeps its state only while it is shown.
        m_support = std::make_unique<SupportSettingsModel>(m_services);
        page = new SupportSettingsView(*m_support, m_services);
        break;
    }
    // The old page goes with setWidget(); its model (for support) was replaced above, so nothing refers to it.
    m_page = page;
    m_detail->setWidget(page);
}

void SettingsRootView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The window opens with the keyboard on its list of pages, where the focus can be seen, not on a control of a
    // page shown before or on the scrolling frame around the page.
    if (!event->spontaneous()) {
        if (m_sidebar->currentRow() < 0) {
            m_sidebar->setCurrentRow(0);
        }
        m_sidebar->setFocus(Qt::ActiveWindowFocusReason);
    }
    runtime::setDockIconVisible(m_services.presentation,
                                DefaultsSettingsPreferences(m_services.defaults).showDockIcon());
    refreshFromDesktop();
}

void SettingsRootView::refreshRecognizerSnapshot() {
    m_viewModel.refreshSnapshot(m_services.gestureRecognizer);
}

void SettingsRootView::refreshFromDesktop() {
    m_services.permissionsStore.refreshAll();
    m_viewModel.refreshSnapshot(m_services.gestureRecognizer);
}

void SettingsRootView::showAboveContent(QWidget *banner) {
    static_cast<QBoxLayout *>(layout())->insertWidget(0, banner);
}

} // namespace sorvel::features
