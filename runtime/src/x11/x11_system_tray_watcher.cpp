/*
 * Follows the owner of the screen's system tray selection over its own X11 connection and tells
 * observers when availability changes. The socket notifier drives readEvents(), which has
 * refreshOwner() look the owner up again when a tray announces itself or the known owner's window
 * is destroyed. Without a connection, only the caller's initial answer is kept.
 */
#include "runtime/x11/x11_system_tray_watcher.h"

#include <QSocketNotifier>

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"

#include <X11/Xlib.h>

namespace sorvel::runtime {

X11SystemTrayWatcher::X11SystemTrayWatcher(bool trayAtStart, const QByteArray &displayName)
    : m_otherTray(false), m_connection(x11support::DisplayConnection::open(displayName)) {
    if (!m_connection) {
        m_otherTray = trayAtStart;
        return;
    }
    Display *display = m_connection->display();
    // Each screen has its own selection: screen 0 gives _NET_SYSTEM_TRAY_S0.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(m_connection->screenNumber());
    m_selection = XInternAtom(display, name.constData(), False);
    m_manager = XInternAtom(display, "MANAGER", False);
    // A starting tray announces itself to the root window's structure listeners.
    XSelectInput(display, m_connection->rootWindow(), StructureNotifyMask);
    m_notifier = std::make_unique<QSocketNotifier>(m_connection->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    // Looked up only after root events are selected, so a tray starting in between is still
    // announced.
    refreshOwner();
    // True only for a tray reported at the start that no selection owner accounts for.
    m_otherTray = trayAtStart && m_owner == 0;
    // The round trips above may have moved events from the socket into Xlib's queue, where the
    // notifier does not see them.
    readEvents();
}

X11SystemTrayWatcher::~X11SystemTrayWatcher() = default;

foundation::ObservationToken X11SystemTrayWatcher::observeChanges(std::function<void(bool available)> observer) {
    return m_observers.observe(std::move(observer));
}

void X11SystemTrayWatcher::refreshOwner() {
    Display *display = m_connection->display();
    const bool wasAvailable = isAvailable();
    unsigned long owner = 0;
    {
        x11support::ErrorTrap trap(display);
        owner = XGetSelectionOwner(display, m_selection);
        if (owner != 0 && owner != m_owner) {
            // Its destruction tells that the tray is gone. One that is gone already fails here, and is none.
            XSelectInput(display, owner, StructureNotifyMask);
        }
        if (trap.sync()) {
            owner = 0;
        }
    }
    // Stored before observers are told, so one that asks back gets the new state.
    m_owner = owner;
    if (isAvailable() != wasAvailable) {
        m_observers.notify(isAvailable());
    }
}

void X11SystemTrayWatcher::readEvents() {
    Display *display = m_connection->display();
    while (!m_connection->isBroken() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Other selections' managers announce themselves with MANAGER too; the second data item
        // names the selection.
        const bool announced = event.type == ClientMessage && event.xclient.message_type == m_manager &&
                               static_cast<unsigned long>(event.xclient.data.l[1]) == m_selection;
        const bool ownerGone = event.type == DestroyNotify && event.xdestroywindow.window == m_owner && m_owner != 0;
        if (announced || ownerGone) {
            refreshOwner();
        }
    }
    if (m_connection->isBroken() && m_notifier) {
        // A closed socket stays readable, and the notifier would keep firing.
        m_notifier->setEnabled(false);
        const bool wasAvailable = isAvailable();
        m_owner = 0;
        if (isAvailable() != wasAvailable) {
            m_observers.notify(isAvailable());
        }
    }
}

} // namespace sorvel::runtime
