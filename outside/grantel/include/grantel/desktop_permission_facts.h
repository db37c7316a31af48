#pragma once

#include <functional>

namespace grantel {

// The facts of this desktop that stand for the permissions of a privacy-controlled system. An X11 session has no
// per-program switches: what a program may do is what the display server and the session bus offer.
class DesktopPermissionFacts {
public:
    virtual ~DesktopPermissionFacts() = default;

    // Synthetic input (XTEST) and input grabs (XInput) are available: key strokes can be posted and windows acted on.
    virtual bool hasInputControl() = 0;
    // XInput 2 is available: pointer and key events of the whole desktop can be observed.
    virtual bool hasInputMonitoring() = 0;
    // A window manager that follows the extended window-manager hints runs, so the desktop bridge can act on it.
    virtual bool hasDesktopAutomation() = 0;
    // That window manager lists the hint in _NET_SUPPORTED: it carries out what the hint asks (a window manager
    // without a show-desktop mode leaves _NET_SHOWING_DESKTOP out).
    virtual bool windowManagerSupports(const char *hint) = 0;
    // A notification service is on the session bus. Answered through the callback.
    virtual void hasNotificationService(std::function<void(bool)> callback) = 0;
};

} // namespace grantel
