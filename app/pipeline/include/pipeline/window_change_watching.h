#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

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
    // The window that has the focus, as the desktop last announced it, counting every announcement the server has
    // made so far. None when the watcher cannot tell (not started, the display went away, no window has the focus):
    // the caller then asks the desktop itself.
    virtual std::optional<quint32> activeWindow() = 0;
    // Reports at once (through the handler, before returning) the changes the desktop has announced but the event
    // loop has not read yet, without waiting for the X server: for a caller about to trust what was reported.
    virtual void catchUp() {}
};

} // namespace sorvel
