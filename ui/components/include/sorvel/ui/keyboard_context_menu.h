#pragma once

class QAbstractItemView;

namespace sorvel::ui {

// Lets the keyboard open an item view's context menu for its current row: Shift+F10 and the Menu key ask for it at
// that row, as a right click on it would (through the view's customContextMenuRequested, in viewport coordinates).
// Without a current row the menu opens at the top of the view, as on empty space. The view must use
// Qt::CustomContextMenu.
void openContextMenuFromKeyboard(QAbstractItemView &view);

} // namespace sorvel::ui
