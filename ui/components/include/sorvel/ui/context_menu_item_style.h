#pragma once

#include <QWidget>

namespace sorvel::ui {

// Gives a custom row of a menu (a widget shown through a QWidgetAction) the uniform layout of the program's context
// menus: 2 pixels above and below, the full width offered, the content at the leading edge. Returns the wrapper,
// which owns `content`.
QWidget *contextMenuItemStyle(QWidget *content, QWidget *parent = nullptr);

} // namespace sorvel::ui
