#pragma once

namespace sorvel::shell {

// Stops the keyboard-state notices the X server sends Qt's own connection whenever a mouse button goes down or up,
// anywhere on the desktop. Qt follows the keyboard state for its modifiers and group only and takes the buttons
// from pointer events, so these notices change nothing; yet each one wakes Qt's reader thread and then the GUI
// thread, at every click the user makes in any program. Every other keyboard-state change still reaches Qt.
// Returns whether the selection was changed (false off X11, or without Xlib or XKB on Qt's connection).
bool stopPointerButtonStateEvents();

} // namespace sorvel::shell
