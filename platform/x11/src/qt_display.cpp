/*
 * Gives out the X connection that Qt itself holds, or null without a GUI application running on
 * X11.
 */
#include "x11support/qt_display.h"

#include <QGuiApplication>

namespace x11support {

Display *qtDisplay() {
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace x11support
