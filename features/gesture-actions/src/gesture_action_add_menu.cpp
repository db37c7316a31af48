/*
 * Fills a menu with the actions that can be added: the keyboard shortcut on top, then one submenu
 * for each catalogue category. Choosing an item hands its template action to the caller's
 * callback, and nothing else happens here. Items are only appended, so a menu that is filled again
 * must be cleared first.
 */
#include "features/gesture_actions/gesture_action_add_menu.h"

#include "features/gesture_actions/gesture_action_catalog.h"

#include "sorvel/ui/symbol_icons.h"

#include <QMenu>

namespace sorvel::features {

void GestureActionAddMenuItems::populate(QMenu &menu, const StringLookup &strings,
                                         const ordane::ActionAvailability &availability, const AddAction &addAction) {
    const QString gestures = QStringLiteral("Gestures");

    auto *shortcut =
        menu.addAction(ui::symbolIcon(QStringLiteral("command")),
                       strings.string(QStringLiteral("gestures.actions.title.keyboard.shortcut"), gestures));
    shortcut->setObjectName(QStringLiteral("actions-add-command"));
    // The callback is captured by copy because the reference may be gone when the item is chosen.
    // With the menu as context, the connection ends with the menu.
    QObject::connect(shortcut, &QAction::triggered, &menu,
                     [addAction] { addAction(GestureAction::core(ordane::Action::keyboardShortcut(QString()))); });

    menu.addSeparator();

    for (const auto &category : GestureActionCatalog::categories()) {
        auto *submenu =
            menu.addMenu(ui::symbolIcon(category.systemImage), strings.string(category.titleKey, category.titleTable));
        // Names the submenu for lookups without giving it one of the "actions-add-…" identifiers.
        submenu->setProperty("categoryID", GestureActionCatalog::rawValue(category.id));
        for (const auto &entry : category.templates) {
            auto *item =
                submenu->addAction(ui::symbolIcon(entry.systemImage),
                                   GestureActionCatalog::localizedOfferTitle(entry.action, strings, availability));
            // An unavailable action stays enabled and can still be chosen; only its title and tips
            // differ.
            if (!GestureActionCatalog::isAvailableOnThisDesktop(entry.action, availability)) {
                const QString message = GestureActionCatalog::localizedUnavailableMessage(strings);
                item->setToolTip(message);
                item->setStatusTip(message);
            }
            // Symbols repeat across templates, and so do these identifiers.
            item->setObjectName(QStringLiteral("actions-add-") + entry.systemImage);
            // Tells apart items that share a symbol, such as the left and right window halves.
            item->setProperty("templateID", entry.id);
            // The action is copied because the list from categories() is gone once the menu has
            // been filled.
            QObject::connect(item, &QAction::triggered, &menu,
                             [addAction, action = entry.action] { addAction(action); });
        }
    }
}

} // namespace sorvel::features
