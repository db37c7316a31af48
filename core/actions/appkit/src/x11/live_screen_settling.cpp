#include "live_screen_settling.h"

#include "screen_stillness.h"

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/display_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace ordane {

namespace {

// The damage of the root window, made for each wait and destroyed after it: while it exists the server notes every
// drawing on the screen for it.
struct RootDamage {
    std::shared_ptr<x11support::DisplayConnection> connection;
    int eventBase = 0;
    Damage damage = 0;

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
        // Reported once when the damaged region stops being empty; emptied again after each look.
        damage = XDamageCreate(connection->display(), connection->rootWindow(), XDamageReportNonEmpty);
        connection->flush();
    }

    bool changedSinceLastAsked() const {
        if (!damage || connection->isBroken()) {
            return false;
        }
        Display *display = connection->display();
        bool changed = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + XDamageNotify &&
                reinterpret_cast<const XDamageNotifyEvent &>(event).damage == damage) {
                changed = true;
            }
        }
        if (changed) {
            XDamageSubtract(display, damage, None, None);
            connection->flush();
        }
        return changed;
    }

    void end() {
        if (damage && !connection->isBroken()) {
            XDamageDestroy(connection->display(), damage);
            connection->flush();
        }
        damage = 0;
    }
};

} // namespace

std::shared_ptr<ScreenSettling> makeLiveScreenSettling(foundation::Scheduler &scheduler) {
    std::shared_ptr<x11support::DisplayConnection> connection = x11support::DisplayConnection::open();
    if (!connection) {
        return nullptr;
    }
    auto root = std::make_shared<RootDamage>();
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
