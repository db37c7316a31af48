#include "live_screen_settling.h"

#include "screen_stillness.h"

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <vector>

namespace ordane {

namespace {

// The damage of the root window and of every window in it, made for each wait and destroyed after it: while it exists
// the server notes every drawing on the screen for it. The windows' own are needed where a compositing manager runs:
// a window then draws into a picture of its own, and the root only sees the compositor's frames, which may come a
// while later.
struct ScreenDamage {
    std::shared_ptr<x11support::DisplayConnection> connection;
    int eventBase = 0;
    std::vector<Damage> damages;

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
        Display *display = connection->display();
        const Window root = connection->rootWindow();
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
        trap.sync();
    }

    bool changedSinceLastAsked() const {
        if (damages.empty() || connection->isBroken()) {
            return false;
        }
        Display *display = connection->display();
        std::vector<Damage> damaged;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + XDamageNotify) {
                damaged.push_back(reinterpret_cast<const XDamageNotifyEvent &>(event).damage);
            }
        }
        if (damaged.empty()) {
            return false;
        }
        // The window of a damage may have gone since (a key closed it), and its damage with it.
        x11support::ErrorTrap trap(display);
        for (const Damage damage : damaged) {
            XDamageSubtract(display, damage, None, None);
        }
        trap.sync();
        return true;
    }

    void end() {
        if (!connection->isBroken()) {
            // The damages of windows that have gone went with them.
            x11support::ErrorTrap trap(connection->display());
            for (const Damage damage : damages) {
                XDamageDestroy(connection->display(), damage);
            }
            trap.sync();
        }
        damages.clear();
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
