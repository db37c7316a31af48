/*
 * Fills a QMenu from a list of item descriptions, walking nested items recursively. Sections put
 * their children in the same menu, while submenus get a menu of their own. Items are appended to
 * what the menu already holds, and each action keeps its own copy of its callback, so the
 * descriptions may go away once the menu is built.
 */
#include "features/sidebar/sidebar_menu_builder.h"

#include "sorvel/ui/plain_text.h"
#include "sorvel/ui/symbol_icons.h"

#include <QAction>
#include <QMenu>

namespace sorvel::features {

namespace {
QAction *addAction(QMenu &menu, const SidebarMenuItem &item,
                   const std::function<QIcon(const QString &)> &applicationIcon) {
    QString title = item.title;
    // Title "Mail" with detail "Off" reads "Mail  —  Off".
    if (!item.detail.isEmpty()) {
        title += QStringLiteral("  \u2014  ") + item.detail;
    }
    // Titles carry application names as their desktop entries or windows give them: shown as they are.
    auto *action = menu.addAction(ui::plainMenuText(title));
    action->setObjectName(item.identifier);
    // An application icon wins over a symbol. The applicationIcon function is called unchecked, so
    // it must be set whenever an item names such an icon.
    if (!item.applicationIcon.isEmpty()) {
        action->setIcon(applicationIcon(item.applicationIcon));
    } else if (!item.symbolName.isEmpty()) {
        action->setIcon(ui::symbolIcon(item.symbolName));
    }
    action->setToolTip(ui::plainTextToolTip(item.toolTip.isEmpty() ? item.title : item.toolTip));
    action->setEnabled(item.enabled);
    action->setCheckable(item.checkable);
    action->setChecked(item.checked);
    if (item.destructive) {
        // Only marks the action for code that looks for the property; a plain QMenu draws it like
        // the others.
        action->setProperty("destructive", true);
    }
    // Copied because the click comes long after the item reference has expired. The enabled flag
    // is fixed here too: enabling the QAction later does not make it run the callback.
    const auto trigger = item.action;
    const bool enabled = item.enabled;
    QObject::connect(action, &QAction::triggered, action, [trigger, enabled] {
        if (enabled && trigger) {
            trigger();
        }
    });
    return action;
}
} // namespace

void populateMenu(QMenu &menu, const QList<SidebarMenuItem> &items,
                  const std::function<QIcon(const QString &)> &applicationIcon) {
    // QMenu hides action tooltips by default, and the setting is per menu, so each recursive call
    // turns it on for its own.
    menu.setToolTipsVisible(true);
    for (const auto &item : items) {
        switch (item.kind) {
        case SidebarMenuItem::Kind::separator:
            menu.addSeparator();
            break;
        case SidebarMenuItem::Kind::section:
            menu.addSection(ui::plainMenuText(item.title))->setObjectName(item.identifier);
            populateMenu(menu, item.children, applicationIcon);
            break;
        case SidebarMenuItem::Kind::submenu: {
            QString title = item.title;
            if (!item.detail.isEmpty()) {
                title += QStringLiteral(": ") + item.detail;
            }
            auto *submenu = menu.addMenu(item.symbolName.isEmpty() ? QIcon() : ui::symbolIcon(item.symbolName),
                                         ui::plainMenuText(title));
            submenu->setObjectName(item.identifier);
            // A submenu is two objects, the QMenu and the action that opens it; naming both lets
            // either be found by the identifier.
            submenu->menuAction()->setObjectName(item.identifier);
            populateMenu(*submenu, item.children, applicationIcon);
            break;
        }
        case SidebarMenuItem::Kind::action:
            addAction(menu, item, applicationIcon);
            break;
        }
    }
}

} // namespace sorvel::features
