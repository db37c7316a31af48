#pragma once

#include "x11support/window_properties.h"

#include <QList>

#include <functional>
#include <optional>

namespace tavlo {

// The managed client windows bottom to top, as the X server stacks them. The server's own stacking of the root's
// children (the frames) decides: a window manager may keep _NET_CLIENT_LIST_STACKING behind (fluxbox leaves it as
// it was when it raises a window), and a manager without EWMH keeps none. The manager's list names the clients and
// orders those that share a frame (tabs); a client whose frame is not among the root's children (a manager with a
// virtual root) makes its order the whole answer. Without any list of the manager's, each child of the root stands
// for the client found inside it (the window carrying WM_STATE; i3's frames bypass the manager themselves), or for
// itself under no manager at all; a window that bypasses the manager and holds no client (a menu, a tooltip, an
// overlay) is none. None when the root cannot be read.
//
// `frames` are the root's children bottom to top (none when the root cannot be read), `listed` the manager's list
// (none without one), and `frameOf` tells, for a listed client, the child of the root that holds it and how many
// levels up (none when the client is gone); the reads of all three are the caller's, made for every client at once.
struct FramePlace {
    x11support::WindowId frame = 0;
    int levels = 0;
};
std::optional<QList<x11support::WindowId>>
stackedClientWindows(Display *display, x11support::WindowProperties &properties,
                     const std::optional<QList<x11support::WindowId>> &frames,
                     const std::optional<QList<x11support::WindowId>> &listed,
                     const std::function<std::optional<FramePlace>(x11support::WindowId)> &frameOf);

} // namespace tavlo
