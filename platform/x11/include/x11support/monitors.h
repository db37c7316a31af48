#pragma once

#include <QList>
#include <QRect>
#include <QString>

typedef struct _XDisplay Display;

namespace x11support {

// One RandR monitor (a physical screen or a region an administrator declared), in root coordinates.
struct Monitor {
    QString name;
    QRect geometry;
    bool isPrimary = false;
};

// The active monitors, in the server's order. Without RandR 1.5 the whole root is one monitor.
QList<Monitor> monitors(Display *display, unsigned long root);
// The primary monitor, else the first one; the whole root when there is none.
QRect mainMonitorGeometry(Display *display, unsigned long root);

} // namespace x11support
