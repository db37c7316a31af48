// The floor program again, inside the toolkit the program is built on: a GUI application on the X display, whose
// event loop watches the grab connection's socket as the program's does. It shows what the toolkit's own event loop
// and X connection cost per stroke, before any recognition or drawing: the whole-process benchmark prints it beside
// the plain floor. Runs until it is killed; prints a line once its grab is in place.
// Qt's headers before Xlib's, whose macros (Bool, Status) they would otherwise meet.
#include <QGuiApplication>
#include <QSocketNotifier>

#include "floor_grab.h"


int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    Display *display = floorgesture::openWithRightButtonGrabbed();
    if (!display) {
        return 1;
    }
    QSocketNotifier readable(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, [display] {
        while (XPending(display) > 0) {
            XEvent next;
            XNextEvent(display, &next);
            if (next.type == ButtonRelease && next.xbutton.button == Button3) {
                floorgesture::postBack(display);
            }
        }
    });
    return QGuiApplication::exec();
}
