#pragma once

namespace sorvel {

// Whether a compositing manager runs on the display's default screen (it owns the _NET_WM_CM_Sn selection), so
// that translucent windows really are translucent. False off X11.
bool compositingManagerRunning();

} // namespace sorvel
