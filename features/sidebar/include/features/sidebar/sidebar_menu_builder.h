#pragma once

#include "features/sidebar/sidebar_menu_item.h"

#include <QIcon>
#include <QList>

#include <functional>

class QMenu;

namespace sorvel::features {

// Fills a menu with the entries as described: sections become titled groups, submenus nested menus, and each
// action's object name is its identifier. `applicationIcon` gives the icon of an application by bundle identifier.
void populateMenu(QMenu &menu, const QList<SidebarMenuItem> &items,
                  const std::function<QIcon(const QString &bundleIdentifier)> &applicationIcon);

} // namespace sorvel::features
