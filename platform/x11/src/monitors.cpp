/*
 * Lists the monitors of an X screen through RandR, or the whole root window as a single primary
 * monitor when RandR yields none. The list is empty only if the root's geometry cannot be read
 * either.
 */
#include "x11support/monitors.h"
#include "x11support/error_trap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace x11support {

namespace {
QRect rootGeometry(Display *display, unsigned long root) {
    ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes) || trap.sync()) {
        return {};
    }
    return QRect(0, 0, attributes.width, attributes.height);
}
} // namespace

QList<Monitor> monitors(Display *display, unsigned long root) {
    QList<Monitor> result;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // XRRGetMonitors needs RandR 1.5: version 1.4 fails this test, 1.5 and 2.0 pass.
    const bool hasMonitors = XRRQueryExtension(display, &eventBase, &errorBase) &&
                             XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
    if (hasMonitors) {
        ErrorTrap trap(display);
        int count = 0;
        XRRMonitorInfo *infos = XRRGetMonitors(display, root, True, &count);
        // The array is used only if the request raised no error, but it is freed below in either
        // case.
        if (infos && !trap.sync()) {
            for (int i = 0; i < count; ++i) {
                Monitor monitor;
                if (char *name = XGetAtomName(display, infos[i].name)) {
                    monitor.name = QString::fromUtf8(name);
                    XFree(name);
                }
                monitor.geometry = QRect(infos[i].x, infos[i].y, infos[i].width, infos[i].height);
                monitor.isPrimary = infos[i].primary != 0;
                result.append(monitor);
            }
        }
        if (infos) {
            XRRFreeMonitors(infos);
        }
    }
    if (result.isEmpty()) {
        // The trap above has already closed here, so rootGeometry's own trap sees only its own
        // request.
        const QRect root0 = rootGeometry(display, root);
        if (root0.isValid()) {
            result.append(Monitor{QStringLiteral("root"), root0, true});
        }
    }
    return result;
}

QRect mainMonitorGeometry(Display *display, unsigned long root) {
    const QList<Monitor> all = monitors(display, root);
    for (const auto &monitor : all) {
        if (monitor.isPrimary) {
            return monitor.geometry;
        }
    }
    // Without a primary monitor the first one listed stands in; an empty list gives a null
    // rectangle.
    return all.isEmpty() ? QRect() : all.first().geometry;
}

} // namespace x11support
