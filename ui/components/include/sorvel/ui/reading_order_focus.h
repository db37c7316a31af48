#pragma once

#include <QList>

class QWidget;

namespace sorvel::ui {

// The controls Tab stops at inside `columns`, in the order a reader meets them: column after column, and inside a
// column from top to bottom, the controls of one line from left to right. Only controls the keyboard can reach now
// count (visible, enabled, taking the focus by Tab). Panes build their controls whenever their content changes, so
// the order they were made in says nothing about where they stand; their places on screen do.
QList<QWidget *> tabStopsInReadingOrder(const QList<QWidget *> &columns);

// Moves the keyboard on to the next (or, `forward` false, the previous) of those stops from the one that has it,
// round from the last to the first. Answers false, and moves nothing, when the focus is not on one of them.
bool moveFocusInReadingOrder(const QList<QWidget *> &columns, bool forward);

} // namespace sorvel::ui
