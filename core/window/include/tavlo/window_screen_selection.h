#pragma once

#include "tavlo/window_screen.h"

#include <QList>

#include <optional>

namespace tavlo {

// Pure functions that turn a screen reference into a screen, order screens, step through them and move a frame
// from one area to another. They never look at the direction of the y axis: every rectangle and point given to
// one call must share one space.
namespace WindowScreenSelection {

// Stable sort by the frame's minimum x, then minimum y.
QList<WindowScreen> orderedScreens(const QList<WindowScreen> &screens);

// The first screen, in list order, whose frame contains the point.
std::optional<qsizetype> screenIndex(Point containing, const QList<WindowScreen> &screens);

// The screen a reference names, in the order given. Unmatched references fall back to the first screen; only an
// empty list gives none. `windowFrame` is read only for `focused`.
std::optional<WindowScreen> selectScreen(const WindowScreenRef &reference, const Rect &windowFrame,
                                         const QList<WindowScreen> &screens);

// The next or previous index, wrapping; 0 when there is no screen.
qint64 nextIndex(qint64 from, WindowScreenCycle direction, qint64 count);

// The window keeps its size (shrunk to fit) and is centred on the target.
Rect moveCenterPreservingSize(const Rect &windowFrame, const Rect &target);

// The window keeps its size (shrunk to fit) and its relative position: flush edges stay flush, centred stays
// centred, and a window partly outside the source lands inside the target.
Rect movePreservingRelativePosition(const Rect &windowFrame, const Rect &source, const Rect &target);

} // namespace WindowScreenSelection
} // namespace tavlo
