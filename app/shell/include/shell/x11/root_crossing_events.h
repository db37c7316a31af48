#pragma once

namespace sorvel::shell {

// Stops the crossing notices the X server sends Qt's own connection when the pointer enters or leaves the root
// window. Qt selects them on the root for a fallback it uses only without XInput 2, and even then finds no window of
// its own to give them to; yet every pointer grab another connection makes (the right-button grab at each stroke
// among them) sends one at the grab and one at its end, and each wakes Qt's reader thread and then the GUI thread.
// The rest of Qt's selection on the root is kept. Returns whether the selection was changed (false off X11, or
// without Xlib on Qt's connection).
bool stopRootCrossingEvents();

} // namespace sorvel::shell
