#pragma once

#include "tavlo/x11/x11_desktop_connection.h"

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/ewmh.h"
#include "x11support/window_list_reader.h"
#include "x11support/window_properties.h"

namespace tavlo {

struct X11DesktopConnection::Session {
    x11support::DisplayConnection &connection;
    x11support::Atoms &atoms;
    x11support::WindowProperties &properties;
    x11support::Ewmh &ewmh;
    // The window list's batched reads; null when its connection could not be made.
    x11support::WindowListReader *listReader;
};

} // namespace tavlo
