/*
 * Reads the facts behind the permission answers from the running X11 session and the D-Bus session
 * bus. The X11 questions go through connection(), which opens the display when needed and replaces
 * a broken connection, so it has to be called before m_connection or extensions() is used. The
 * notification question does not touch the display and may be answered later, from the event loop.
 */
#include "grantel/permission_checker.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/window_properties.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <optional>

namespace grantel {

namespace {

// The opcode and the event and error bases are required outputs of the Xlib call; only its return
// value, zero for an absent extension, matters here.
bool hasExtension(Display *display, const char *name) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    return XQueryExtension(display, name, &opcode, &event, &error) != 0;
}

class LiveDesktopPermissionFacts final : public DesktopPermissionFacts {
public:
    bool hasInputControl() override {
        if (!connection()) {
            return false;
        }
        return extensions().inputControl;
    }

    bool hasInputMonitoring() override {
        if (!connection()) {
            return false;
        }
        return extensions().inputMonitoring;
    }

    bool hasDesktopAutomation() override {
        auto *display = connection();
        if (!display) {
            return false;
        }
        x11support::Atoms atoms(display);
        x11support::WindowProperties properties(display, atoms);
        const auto root = m_connection->rootWindow();
        // A missing property or a window of zero ends the test before the second read, so no
        // property is asked of a window that was not named.
        const auto check = properties.window(root, "_NET_SUPPORTING_WM_CHECK");
        // The hint is real only when the window it names points back at itself.
        return check && *check != 0 && properties.window(*check, "_NET_SUPPORTING_WM_CHECK") == check;
    }

    bool windowManagerSupports(const char *hint) override {
        auto *display = connection();
        if (!display) {
            return false;
        }
        x11support::Atoms atoms(display);
        x11support::WindowProperties properties(display, atoms);
        // A root window without the list counts as one that supports nothing.
        return properties.atomList(m_connection->rootWindow(), "_NET_SUPPORTED")
            .value_or(QList<unsigned long>{})
            .contains(atoms[hint]);
    }

    // Without a bus the callback runs inside this call; otherwise it runs once a reply arrives, so
    // callers must cope with both. The handlers do not capture this object, so it may be destroyed
    // while a reply is pending.
    void hasNotificationService(std::function<void(bool)> callback) override {
        auto bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()) {
            callback(false);
            return;
        }
        auto *watcher = new QDBusPendingCallWatcher(
            bus.interface()->asyncCall(QStringLiteral("NameHasOwner"), notificationService()));
        // The watcher has no parent and is its own context object, so it lives until its handler
        // disposes of it.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [bus, callback = std::move(callback)](QDBusPendingCallWatcher *finished) mutable {
                             // Deletion is deferred because the watcher is still emitting the
                             // signal that runs this handler.
                             finished->deleteLater();
                             QDBusPendingReply<bool> reply = *finished;
                             if (!reply.isError() && reply.value()) {
                                 callback(true);
                                 return;
                             }
                             // Many notification servers are started by the bus on the first notification, so
                             // one the bus can start counts as present too.
                             askActivatable(bus, std::move(callback));
                         });
    }

private:
    static QString notificationService() { return QStringLiteral("org.freedesktop.Notifications"); }

    // Second step, taken when the name has no owner or that query failed. An error here counts as
    // no service, so the callback gets an answer on this path too.
    static void askActivatable(QDBusConnection bus, std::function<void(bool)> callback) {
        auto *watcher = new QDBusPendingCallWatcher(bus.interface()->asyncCall(QStringLiteral("ListActivatableNames")));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [callback = std::move(callback)](QDBusPendingCallWatcher *finished) {
                             finished->deleteLater();
                             QDBusPendingReply<QStringList> reply = *finished;
                             callback(!reply.isError() && reply.value().contains(notificationService()));
                         });
    }

    struct Extensions {
        bool inputControl = false;
        bool inputMonitoring = false;
    };

    // A server's extensions never change while it runs: they are asked once per connection, not at every check
    // (the checks are polled while a window shows them).
    const Extensions &extensions() {
        if (!m_extensions) {
            Display *display = m_connection->display();
            Extensions found;
            // Both facts need the input extension: a server with XTEST but without XInputExtension
            // reports neither.
            const bool input = hasExtension(display, "XInputExtension");
            found.inputControl = input && hasExtension(display, "XTEST");
            // The version goes in as the one this client wants and comes back as the one the
            // server supports, so the check for 2 afterwards reads the server's answer. Nothing is
            // asked when the input extension is absent.
            int major = 2;
            int minor = 0;
            found.inputMonitoring = input && XIQueryVersion(display, &major, &minor) == Success && major >= 2;
            m_extensions = found;
        }
        return *m_extensions;
    }

    // Returns null when no display can be opened. A failed attempt is not remembered, so the next
    // check tries again and a display that appears later is found.
    Display *connection() {
        if (m_connection && m_connection->isBroken()) {
            m_connection.reset();
            // The cached extensions belong to the lost connection; a server reached by the next
            // one may offer different ones.
            m_extensions.reset();
        }
        if (!m_connection) {
            m_connection = x11support::DisplayConnection::open();
        }
        return m_connection ? m_connection->display() : nullptr;
    }

    std::unique_ptr<x11support::DisplayConnection> m_connection;
    // Empty until first asked for on the current connection.
    std::optional<Extensions> m_extensions;
};

} // namespace

std::shared_ptr<DesktopPermissionFacts> makeLiveDesktopPermissionFacts() {
    return std::make_shared<LiveDesktopPermissionFacts>();
}

} // namespace grantel
