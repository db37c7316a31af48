#pragma once

#include "tavlo/geometry.h"
#include "tavlo/window_snapshot.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavlo {

// Seams for desktop code that acts on windows. The library itself never calls them; they give window-placing code
// one shape to implement and to double in tests.

// Reads and sets the frame of a window, by number, in the placement space.
class WindowFrameController {
public:
    virtual ~WindowFrameController() = default;
    virtual std::optional<Rect> frame(quint32 windowID) const = 0;
    virtual bool setFrame(quint32 windowID, const Rect &frame) = 0;
};

// Raises a window, or lowers it behind the others.
class WindowOrderController {
public:
    virtual ~WindowOrderController() = default;
    virtual bool raise(quint32 windowID) = 0;
    virtual bool lower(quint32 windowID) = 0;
};

class WindowActionController {
public:
    virtual ~WindowActionController() = default;
    virtual bool minimize(quint32 windowID) = 0;
    virtual bool restore(quint32 windowID) = 0;
    virtual bool setFullscreen(quint32 windowID, bool fullscreen) = 0;
    virtual bool close(quint32 windowID) = 0;
};

// The same operations on whichever window has the focus.
class WindowFocusedFrameController {
public:
    virtual ~WindowFocusedFrameController() = default;
    virtual std::optional<Rect> focusedFrame() const = 0;
    virtual bool setFocusedFrame(const Rect &frame) = 0;
};

class WindowFocusedActionController {
public:
    virtual ~WindowFocusedActionController() = default;
    virtual bool minimizeFocused() = 0;
    virtual bool restoreFocused() = 0;
    virtual bool toggleFocusedFullscreen() = 0;
    virtual bool setFocusedFullscreen(bool fullscreen) = 0;
};

class WindowRunningApplication {
public:
    virtual ~WindowRunningApplication() = default;
    virtual qint32 processIdentifier() const = 0;
    virtual std::optional<QString> bundleIdentifier() const = 0;
    virtual std::optional<QString> name() const = 0;
};

class WindowRunningApplicationProvider {
public:
    virtual ~WindowRunningApplicationProvider() = default;
    virtual QList<WindowSnapshot> windows(const WindowRunningApplication &application) const = 0;
    virtual bool activate(const WindowRunningApplication &application) = 0;
};

} // namespace tavlo
