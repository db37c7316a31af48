#pragma once

#include "sorvel/core/string_lookup.h"

#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;

namespace sorvel::ui {
class EmptyStateCard;
}

namespace sorvel::features {

// The card shown in place of the action list while a gesture has no actions: it says so and offers one Add Action
// menu whose items the caller supplies (usually GestureActionAddMenuItems); the card adds nothing of its own. It
// fills the space it is offered and stays centred.
class GesturesActionEmptyState : public QWidget {
    Q_OBJECT

public:
    using MenuContent = std::function<void(QMenu &)>;

    // `menuContent` fills the menu each time it is about to open.
    GesturesActionEmptyState(const StringLookup &strings, MenuContent menuContent, QWidget *parent = nullptr);

    ui::EmptyStateCard *card() const { return m_card; }
    QToolButton *addButton() const { return m_addButton; }
    QMenu *menu() const { return m_menu; }
    // Fills the menu now, as opening it does.
    void rebuildMenu();

private:
    MenuContent m_menuContent;
    ui::EmptyStateCard *m_card;
    QToolButton *m_addButton;
    QMenu *m_menu;
};

} // namespace sorvel::features
