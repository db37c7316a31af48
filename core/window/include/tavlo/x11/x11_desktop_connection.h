#pragma once

#include "tavlo/desktop_coordinate_space.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace tavlo {

// The live services' own connection to the X server, shared by the window list, the focus sources and the
// frontmost-application source. Calls are serialized, so the services may be used from any thread. An X error
// never ends the process; a broken connection makes every service answer "unavailable".
class X11DesktopConnection {
public:
    // Connects to the display named (or $DISPLAY). None when no server answers.
    static std::shared_ptr<X11DesktopConnection> open(const QByteArray &displayName = {});
    ~X11DesktopConnection();
    X11DesktopConnection(const X11DesktopConnection &) = delete;
    X11DesktopConnection &operator=(const X11DesktopConnection &) = delete;

    // The conversion of root coordinates, from the current primary monitor.
    DesktopCoordinateSpace coordinateSpace();

    struct Session;
    // Runs `body` with the connection locked; false when the connection is broken.
    bool withSession(const std::function<void(Session &)> &body);

private:
    X11DesktopConnection();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tavlo
