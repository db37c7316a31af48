#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace sorvel::features {

// One entry of a sidebar menu, described as a value so that the menus' content, texts and enabled states are decided
// (and tested) without building a QMenu. The view turns the list into a menu as it stands.
struct SidebarMenuItem {
    enum class Kind {
        action,
        separator,
        // A titled group of the items in `children`.
        section,
        // A nested menu of the items in `children`.
        submenu,
    };

    Kind kind = Kind::action;
    // The accessibility identifier (object name) of the entry.
    QString identifier;
    QString title;
    // A system symbol shown before the title; empty for none.
    QString symbolName;
    // When not empty, the icon is that application's icon instead of a symbol.
    QString applicationIcon;
    // A smaller remark after the title ("Added").
    QString detail;
    QString toolTip;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    bool destructive = false;
    QList<SidebarMenuItem> children;
    std::function<void()> action;

    static SidebarMenuItem separator() {
        SidebarMenuItem item;
        item.kind = Kind::separator;
        return item;
    }

    // Runs the action of an enabled entry; a disabled one does nothing, as in a menu.
    void trigger() const {
        if (enabled && action) {
            action();
        }
    }
};

} // namespace sorvel::features
