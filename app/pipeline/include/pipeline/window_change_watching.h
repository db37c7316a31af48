#pragma once

#include <functional>

namespace sorvel {

// Tells when the desktop's windows may have changed: one appeared or went, moved, was resized or restacked, or the
// current workspace changed. What a window list would show, not what is inside the windows.
class WindowChangeWatching {
public:
    // Called on the GUI thread. `watching` false: the watcher can no longer tell (the display went away), and
    // nothing more will be reported.
    using Handler = std::function<void(bool watching)>;

    virtual ~WindowChangeWatching() = default;
    // Starts reporting; false when the desktop cannot be watched.
    virtual bool start(Handler handler) = 0;
};

} // namespace sorvel
