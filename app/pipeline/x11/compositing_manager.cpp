/*
 * The two request functions work on Qt's own connection and do nothing when there is none, while
 * the compositing query opens a separate connection to ask its question.
 */
#include "compositing_manager.h"

#include "x11support/display_connection.h"
#include "x11support/qt_display.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace sorvel {

void sendPendingWindowRequests() {
    if (Display *display = x11support::qtDisplay()) {
        XFlush(display);
    }
}

void waitUntilWindowRequestsTaken() {
    if (Display *display = x11support::qtDisplay()) {
        XSync(display, False);
    }
}

bool compositingManagerRunning() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    const auto connection = x11support::DisplayConnection::open();
    if (!connection) {
        return false;
    }
    // On screen 0 the name becomes _NET_WM_CM_S0; an owner of 0 means nobody holds that selection.
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(connection->screenNumber());
    const Atom atom = XInternAtom(connection->display(), selection.constData(), False);
    return XGetSelectionOwner(connection->display(), atom) != 0;
}

} // namespace sorvel
