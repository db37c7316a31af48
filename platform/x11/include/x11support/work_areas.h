#pragma once

#include "x11support/monitors.h"
#include "x11support/window_properties.h"

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace x11support {

// The space a dock or panel keeps for itself along the edges of the root window, as _NET_WM_STRUT_PARTIAL gives
// it: a thickness per edge and, for each, the stretch of that edge it covers (first and last pixel, inclusive).
// _NET_WM_STRUT, the older form, covers each edge whole.
struct DockStrut {
    long left = 0;
    long right = 0;
    long top = 0;
    long bottom = 0;
    long leftStartY = 0;
    long leftEndY = 0;
    long rightStartY = 0;
    long rightEndY = 0;
    long topStartX = 0;
    long topEndX = 0;
    long bottomStartX = 0;
    long bottomEndX = 0;

    // Twelve values of _NET_WM_STRUT_PARTIAL; none when there are fewer.
    static std::optional<DockStrut> fromPartial(const QList<unsigned long> &values);
    // Four values of _NET_WM_STRUT, each edge covered whole on a root of `root`'s size; none when there are fewer.
    static std::optional<DockStrut> fromFull(const QList<unsigned long> &values, const QSize &root);

    // The rectangles kept along each edge, in root coordinates; none for an edge without a thickness.
    struct Kept {
        std::optional<QRect> left;
        std::optional<QRect> right;
        std::optional<QRect> top;
        std::optional<QRect> bottom;
    };
    Kept kept(const QSize &root) const;

    friend bool operator==(const DockStrut &, const DockStrut &) = default;
};

// The part of each monitor that windows may cover, in root coordinates and in the monitors' order. Where the window
// manager publishes _NET_WORKAREA (`netWorkArea`), that is the answer, cut to each monitor. Where it does not (i3,
// for one), each monitor loses what every dock keeps on it: a kept rectangle along the top of the root that
// overlaps a monitor moves that monitor's top edge below it, and so on for the other edges. A monitor that would
// be left with nothing keeps its whole geometry.
QList<QRect> monitorWorkAreas(const QList<QRect> &monitors, const QSize &root, const std::optional<QRect> &netWorkArea,
                              const QList<DockStrut> &struts);

// The struts of the mapped windows on the desktop: the root's children, and one level further down where the window
// manager keeps its clients inside frames (docks are not always in _NET_CLIENT_LIST).
QList<DockStrut> readDockStruts(Display *display, WindowId root, WindowProperties &properties);

// The live work area of every monitor, as monitorWorkAreas computes it: _NET_WORKAREA of the current desktop where
// the window manager sets it, else the docks' struts.
QList<QRect> readMonitorWorkAreas(Display *display, WindowId root, WindowProperties &properties,
                                  const QList<Monitor> &monitors);

} // namespace x11support
