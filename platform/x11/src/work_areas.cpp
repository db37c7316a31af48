/*
 * Works out which part of each monitor is left for ordinary windows once docks and panels have
 * taken their space. readMonitorWorkAreas takes the work area the window manager announces, and
 * only without one does it search the window tree for struts, the strips along the screen edges
 * that docks reserve. DockStrut turns such a reservation into rectangles in root coordinates, and
 * monitorWorkAreas cuts them from the monitors. Ends of ranges are inclusive here, as are QRect's
 * right and bottom, which explains the steps of one in the arithmetic.
 */
#include "x11support/work_areas.h"

#include "x11support/error_trap.h"
#include "x11support/ewmh.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace x11support {

namespace {

// The limit is applied while the value is still unsigned, so a huge one becomes 16777216 and
// cannot turn negative in the conversion. Callers check the length of the list first.
long valueAt(const QList<unsigned long> &values, qsizetype index) {
    // CARDINALs arrive as unsigned longs; a thickness or a coordinate past what an int holds is nonsense.
    return static_cast<long>(std::min<unsigned long>(values.at(index), 1UL << 24));
}

// Reads the strut of one window; none when it keeps nothing.
std::optional<DockStrut> strutOf(WindowProperties &properties, WindowId window, const QSize &root) {
    // The partial form is preferred because it says which stretch of the edge is taken. If it is
    // missing or too short, the full form is tried.
    if (const auto partial = properties.cardinals(window, "_NET_WM_STRUT_PARTIAL")) {
        if (auto strut = DockStrut::fromPartial(*partial)) {
            return strut;
        }
    }
    if (const auto full = properties.cardinals(window, "_NET_WM_STRUT")) {
        return DockStrut::fromFull(*full, root);
    }
    return std::nullopt;
}

// Copies the list so that Xlib's array can be freed here, which happens after a failure too. A
// window that is gone gives an empty list, so callers just loop over nothing.
QList<WindowId> childrenOf(Display *display, WindowId window) {
    ErrorTrap trap(display);
    Window rootReturn = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    QList<WindowId> result;
    if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) && !trap.sync()) {
        result.reserve(count);
        for (unsigned int index = 0; index < count; ++index) {
            result.append(children[index]);
        }
    }
    if (children) {
        XFree(children);
    }
    return result;
}

// A hidden dock takes no space, so only windows that are really on show count. A window that
// vanished is not viewable either.
bool isViewable(Display *display, WindowId window) {
    ErrorTrap trap(display);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && !trap.sync() && attributes.map_state == IsViewable;
}

QSize rootSize(Display *display, WindowId root) {
    ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes) || trap.sync()) {
        return {};
    }
    return {attributes.width, attributes.height};
}

} // namespace

std::optional<DockStrut> DockStrut::fromPartial(const QList<unsigned long> &values) {
    if (values.size() < 12) {
        return std::nullopt;
    }
    DockStrut strut;
    // The table follows the order of the values in the property, so its entries must not be
    // rearranged: value 8, for example, goes to topStartX.
    long *fields[] = {&strut.left,       &strut.right,    &strut.top,          &strut.bottom,
                      &strut.leftStartY, &strut.leftEndY, &strut.rightStartY,  &strut.rightEndY,
                      &strut.topStartX,  &strut.topEndX,  &strut.bottomStartX, &strut.bottomEndX};
    for (qsizetype index = 0; index < 12; ++index) {
        *fields[index] = valueAt(values, index);
    }
    return strut;
}

std::optional<DockStrut> DockStrut::fromFull(const QList<unsigned long> &values, const QSize &root) {
    if (values.size() < 4) {
        return std::nullopt;
    }
    DockStrut strut;
    strut.left = valueAt(values, 0);
    strut.right = valueAt(values, 1);
    strut.top = valueAt(values, 2);
    strut.bottom = valueAt(values, 3);
    // This form carries no ranges, so each strip runs to the end of its edge: on a root 1080 high
    // the left one ends at 1079.
    strut.leftEndY = strut.rightEndY = root.height() - 1;
    strut.topEndX = strut.bottomEndX = root.width() - 1;
    return strut;
}

DockStrut::Kept DockStrut::kept(const QSize &root) const {
    Kept kept;
    // Both ends belong to the range, so 0 to 1079 is 1080 pixels long. A range that ends before it
    // starts gives length 0 instead of a negative size.
    const auto span = [](long start, long end) { return static_cast<int>(std::max(0L, end - start + 1)); };
    if (left > 0) {
        kept.left = QRect(0, static_cast<int>(leftStartY), static_cast<int>(left), span(leftStartY, leftEndY));
    }
    if (right > 0) {
        kept.right = QRect(root.width() - static_cast<int>(right), static_cast<int>(rightStartY),
                           static_cast<int>(right), span(rightStartY, rightEndY));
    }
    if (top > 0) {
        kept.top = QRect(static_cast<int>(topStartX), 0, span(topStartX, topEndX), static_cast<int>(top));
    }
    if (bottom > 0) {
        // Thickness is measured from the edge of the root, not of a monitor. On a root 1440 high,
        // a bottom strut of 400 starts at 1040 and so takes 40 pixels from a monitor that ends at
        // 1079.
        kept.bottom = QRect(static_cast<int>(bottomStartX), root.height() - static_cast<int>(bottom),
                            span(bottomStartX, bottomEndX), static_cast<int>(bottom));
    }
    return kept;
}

QList<QRect> monitorWorkAreas(const QList<QRect> &monitors, const QSize &root, const std::optional<QRect> &netWorkArea,
                              const QList<DockStrut> &struts) {
    QList<QRect> areas;
    areas.reserve(monitors.size());
    for (const QRect &monitor : monitors) {
        // An announced work area settles the matter and the struts are ignored. A monitor it does
        // not touch is kept whole rather than left with an empty area.
        if (netWorkArea) {
            areas.append(netWorkArea->intersects(monitor) ? netWorkArea->intersected(monitor) : monitor);
            continue;
        }
        int left = monitor.left();
        int right = monitor.right();
        int top = monitor.top();
        int bottom = monitor.bottom();
        for (const DockStrut &strut : struts) {
            const auto kept = strut.kept(root);
            const auto overlaps = [&monitor](const std::optional<QRect> &rect) {
                return rect && rect->intersects(monitor);
            };
            // Each strut can only shrink the area, so their order does not matter and overlapping
            // ones are not added up. Left struts of 40 and 30 on a monitor at 0 give a left edge
            // of 40.
            if (overlaps(kept.left)) {
                left = std::max(left, kept.left->right() + 1);
            }
            if (overlaps(kept.right)) {
                right = std::min(right, kept.right->left() - 1);
            }
            if (overlaps(kept.top)) {
                top = std::max(top, kept.top->bottom() + 1);
            }
            if (overlaps(kept.bottom)) {
                bottom = std::min(bottom, kept.bottom->top() - 1);
            }
        }
        // If the struts leave nothing of the monitor, the whole monitor is used, so the result has
        // one usable entry per monitor in the same order.
        const QRect area(QPoint(left, top), QPoint(right, bottom));
        areas.append(area.isValid() ? area : monitor);
    }
    return areas;
}

QList<DockStrut> readDockStruts(Display *display, WindowId root, WindowProperties &properties) {
    const QSize size = rootSize(display, root);
    QList<DockStrut> struts;
    for (const WindowId child : childrenOf(display, root)) {
        if (!isViewable(display, child)) {
            continue;
        }
        // A dock may sit directly on the root or one level down inside a frame. If the outer
        // window has a strut, its children are not searched, so the same dock is not counted
        // twice.
        if (const auto strut = strutOf(properties, child, size)) {
            struts.append(*strut);
            continue;
        }
        for (const WindowId client : childrenOf(display, child)) {
            if (const auto strut = strutOf(properties, client, size)) {
                struts.append(*strut);
            }
        }
    }
    return struts;
}

QList<QRect> readMonitorWorkAreas(Display *display, WindowId root, WindowProperties &properties,
                                  const QList<Monitor> &monitors) {
    QList<QRect> geometries;
    for (const auto &monitor : monitors) {
        geometries.append(monitor.geometry);
    }
    const auto netWorkArea = Ewmh(display, root, properties).workArea();
    // The walk over the window tree costs several round trips per window, so it is skipped when
    // its result would go unused.
    const QList<DockStrut> struts = netWorkArea ? QList<DockStrut>{} : readDockStruts(display, root, properties);
    return monitorWorkAreas(geometries, rootSize(display, root), netWorkArea, struts);
}

} // namespace x11support
