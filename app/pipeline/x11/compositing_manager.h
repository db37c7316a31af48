#pragma once

namespace sorvel {

// Whether a compositing manager runs on the display's default screen (it owns the _NET_WM_CM_Sn selection), so
// that translucent windows really are translucent. False off X11.
bool compositingManagerRunning();

// Sends what Qt's own display connection holds back. Qt flushes it when it paints or reads events; a change of a
// window's shape alone would wait for that. Does nothing off X11.
void sendPendingWindowRequests();

// Sends the same and returns once the X server has carried it out (a round trip on Qt's connection): what another
// connection reads of the screen afterwards shows it. Does nothing off X11.
void waitUntilWindowRequestsTaken();

} // namespace sorvel
