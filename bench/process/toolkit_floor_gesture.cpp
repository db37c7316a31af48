// The floor program again, inside the toolkit the program is built on: a GUI application on the X display, whose
// event loop watches the grab connection's socket as the program's does. It shows what the toolkit's own event loop
// and X connection cost per stroke, before any recognition or drawing: the whole-process benchmark prints it beside
// the plain floor. With --trail it also draws the stroke's trail as the program's overlay does without a compositing
// manager (see floor_trail.h), posting the key before it takes the trail away; that is the floor the program's own
// drawn strokes are set beside. Runs until it is killed; prints a line once its grab is in place.
// Qt's headers before Xlib's, whose macros (Bool, Status) they would otherwise meet.
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStringList>

#include "floor_grab.h"
#include "floor_trail.h"

#include <memory>

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    Display *display = floorgesture::openWithRightButtonGrabbed();
    if (!display) {
        return 1;
    }
    std::unique_ptr<floorgesture::Trail> trail;
    if (QCoreApplication::arguments().contains(QStringLiteral("--trail"))) {
        trail = std::make_unique<floorgesture::Trail>(display);
    }
    QSocketNotifier readable(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, [display, &trail] {
        while (XPending(display) > 0) {
            XEvent next;
            XNextEvent(display, &next);
            if (next.type == ButtonPress && next.xbutton.button == Button3 && trail) {
                trail->start(next.xbutton.x_root, next.xbutton.y_root);
            } else if (next.type == MotionNotify && trail) {
                trail->extend(next.xmotion.x_root, next.xmotion.y_root, next.xmotion.time);
            } else if (next.type == ButtonRelease && next.xbutton.button == Button3) {
                floorgesture::postBack(display);
                if (trail) {
                    trail->clear();
                }
            }
        }
    });
    return QGuiApplication::exec();
}
