/*
 * Shows a centred card saying that there are no actions yet, with one button whose menu offers
 * actions to add. The constructor builds the widgets and ties the menu's aboutToShow signal to
 * rebuildMenu(), which lets the caller's MenuContent fill the menu. The texts are looked up once,
 * during construction.
 */
#include "features/gesture_actions/gestures_action_empty_state.h"

#include "sorvel/ui/empty_state_card.h"
#include "sorvel/ui/symbol_icons.h"

#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvel::features {

GesturesActionEmptyState::GesturesActionEmptyState(const StringLookup &strings, MenuContent menuContent,
                                                   QWidget *parent)
    : QWidget(parent), m_menuContent(std::move(menuContent)) {
    setObjectName(QStringLiteral("actions-empty-state"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *actions = new QWidget;
    auto *actionsLayout = new QVBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(12);
    m_addButton = new QToolButton(actions);
    // Not "actions-add": that names the pane's toolbar menu, which is on screen at the same time.
    m_addButton->setObjectName(QStringLiteral("actions-empty-state-add"));
    m_addButton->setText(strings.string(QStringLiteral("gestures.detail.menu.add.action"), QStringLiteral("Gestures")));
    m_addButton->setIcon(ui::symbolIcon(QStringLiteral("plus")));
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_addButton->setAutoRaise(true);
    // setMenu() doesn't take ownership, so it is the button as parent that deletes the menu.
    m_menu = new QMenu(m_addButton);
    // Filled on every opening, so the items follow the catalogue and the caller's current state.
    connect(m_menu, &QMenu::aboutToShow, this, &GesturesActionEmptyState::rebuildMenu);
    m_addButton->setMenu(m_menu);
    actionsLayout->addWidget(m_addButton, 0, Qt::AlignHCenter);

    m_card = new ui::EmptyStateCard(
        strings.string(QStringLiteral("no.actions"), QStringLiteral("Localizable")),
        strings.string(QStringLiteral("add.an.action.to.get.started"), QStringLiteral("Localizable")),
        QStringLiteral("rectangle.stack.badge.plus"), actions, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below keep the card vertically centred.
    layout->addStretch(1);
    layout->addWidget(m_card);
    layout->addStretch(1);
}

void GesturesActionEmptyState::rebuildMenu() {
    // Without this, each opening would append another set of items; an unset m_menuContent leaves
    // the menu empty.
    m_menu->clear();
    if (m_menuContent) {
        m_menuContent(*m_menu);
    }
}

} // namespace sorvel::features
