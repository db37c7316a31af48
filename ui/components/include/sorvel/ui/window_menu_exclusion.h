#pragma once

#include <QWidget>

namespace sorvel::ui {

// Keeps the window that hosts `content` out of the program's list of its windows (the window menu a shell builds
// from its open windows). This desktop keeps no window menu of its own for an application, so the mark is what
// such a list reads: the window is marked now, and again whenever `content` is shown, so that a window that
// receives the content later is marked as well.
void excludeFromWindowMenu(QWidget *content);

// Whether the top-level window `window` (or the window of the widget given) carries the mark.
bool isExcludedFromWindowMenu(const QWidget *window);

} // namespace sorvel::ui
