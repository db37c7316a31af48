#include "live_screen_settling.h"

#include "screen_stillness.h"

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ordane {

namespace {

// The damage of the root window and of every window in it, made when changes begin to be noted and destroyed after
// the wait: while it exists the server notes every drawing on the screen for it. The windows' own are needed where a
// compositing manager runs: a window then draws into a picture of its own, and the root only sees the compositor's
// frames, which may come a while later. What a window drew counts as shown once the root has been drawn on since, by
// the server itself or by the compositor: until then the screen is not still. A compositor also draws the root for
// reasons of its own (it shows late what was drawn before the noting began, xfwm4 redraws the whole screen now and
// then): where one runs, the root's drawing is no change of its own; what the windows draw is, and so is a window
// mapped, unmapped, moved or restacked, which the compositor then shows (the program's own overlay taken off, a
// window placed).
struct ScreenDamage {
    std::shared_ptr<x11support::DisplayConnection> connection;
    int eventBase = 0;
    std::vector<Damage> damages;
    Damage rootDamage = 0;
    bool compositing = false;
    // Events of requests from this one on report real changes; before it, the damage made with each object, which
    // covers its whole window.
    unsigned long firstChangeSerial = 0;
    // Server times of the last drawing in a window and on the root.
    std::optional<Time> lastDrawn;
    std::optional<Time> lastShown;
    // A window was mapped, unmapped, moved or restacked, and the root has not been drawn on since.
    bool arrangedNotShown = false;

    // Drops what arrived for earlier waits.
    void drain() const {
        Display *display = connection->display();
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }

    void begin() {
        if (connection->isBroken()) {
            return;
        }
        drain();
        lastDrawn.reset();
        lastShown.reset();
        arrangedNotShown = false;
        Display *display = connection->display();
        const Window root = connection->rootWindow();
        const std::string manager = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
        compositing = XGetSelectionOwner(display, XInternAtom(display, manager.c_str(), False)) != None;
        std::vector<Window> windows{root};
        Window rootReturn = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
            windows.insert(windows.end(), children, children + count);
            XFree(children);
        }
        // Each reported once when its damaged region stops being empty, and emptied again after each look. A window
        // gone meanwhile only costs an error, caught here.
        x11support::ErrorTrap trap(display);
        for (const Window window : windows) {
            damages.push_back(XDamageCreate(display, window, XDamageReportNonEmpty));
        }
        rootDamage = damages.front();
        // The server reports a new object's whole window as damaged: the screen as it is now is no change. Emptied
        // at once, the objects report again with the next drawing.
        firstChangeSerial = NextRequest(display);
        for (const Damage damage : damages) {
            XDamageSubtract(display, damage, None, None);
        }
        if (compositing) {
            XSelectInput(display, root, SubstructureNotifyMask);
        }
        trap.sync();
    }

    bool changedSinceLastAsked() {
        if (damages.empty() || connection->isBroken()) {
            return false;
        }
        Display *display = connection->display();
        std::vector<Damage> damaged;
        bool windowDrawn = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.xany.serial < firstChangeSerial) {
                continue;
            }
            if (event.type == MapNotify || event.type == UnmapNotify || event.type == ConfigureNotify ||
                event.type == DestroyNotify) {
                windowDrawn = true;
                arrangedNotShown = true;
                continue;
            }
            if (event.type != eventBase + XDamageNotify) {
                continue;
            }
            const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(event);
            windowDrawn = windowDrawn || notify.damage != rootDamage;
            // Events come in the server's order: the compositor drew after it learnt of the change.
            arrangedNotShown = arrangedNotShown && notify.damage != rootDamage;
            auto &last = notify.damage == rootDamage ? lastShown : lastDrawn;
            if (!last || later(notify.timestamp, *last)) {
                last = notify.timestamp;
            }
            damaged.push_back(notify.damage);
        }
        if (!damaged.empty()) {
            // The window of a damage may have gone since (a key closed it), and its damage with it.
            x11support::ErrorTrap trap(display);
            for (const Damage damage : damaged) {
                XDamageSubtract(display, damage, None, None);
            }
            trap.sync();
        }
        const bool drawnNotShown = lastDrawn && (!lastShown || later(*lastDrawn, *lastShown));
        return (compositing ? windowDrawn : !damaged.empty()) || drawnNotShown || arrangedNotShown;
    }

    void end() {
        if (!connection->isBroken()) {
            // The damages of windows that have gone went with them.
            x11support::ErrorTrap trap(connection->display());
            for (const Damage damage : damages) {
                XDamageDestroy(connection->display(), damage);
            }
            if (compositing) {
                XSelectInput(connection->display(), connection->rootWindow(), NoEventMask);
            }
            trap.sync();
        }
        damages.clear();
        rootDamage = 0;
    }

    // Server times wrap after 49 days.
    static bool later(Time time, Time than) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(time) - static_cast<std::uint32_t>(than)) > 0;
    }
};

} // namespace

std::shared_ptr<ScreenSettling> makeLiveScreenSettling(foundation::Scheduler &scheduler) {
    std::shared_ptr<x11support::DisplayConnection> connection = x11support::DisplayConnection::open();
    if (!connection) {
        return nullptr;
    }
    auto root = std::make_shared<ScreenDamage>();
    root->connection = std::move(connection);
    int errorBase = 0;
    if (!XDamageQueryExtension(root->connection->display(), &root->eventBase, &errorBase)) {
        return nullptr;
    }
    int major = 0;
    int minor = 0;
    XDamageQueryVersion(root->connection->display(), &major, &minor);
    return std::make_shared<ScreenStillness>(
        scheduler, ScreenStillness::Probe{[root] { root->begin(); }, [root] { return root->changedSinceLastAsked(); },
                                          [root] { root->end(); }});
}

} // namespace ordane
