#pragma once

#include "runtime/system_tray_presence.h"

#include <QByteArray>

#include <memory>

class QSocketNotifier;

namespace x11support {
class DisplayConnection;
}

namespace sorvel::runtime {

// The system tray of an X11 desktop, followed through the owner of its selection (_NET_SYSTEM_TRAY_S<screen>), on a
// connection of its own watched on the GUI thread: a tray that starts takes the selection and announces itself with
// a MANAGER message on the root window; one that stops destroys the window that owned it (or another tray takes the
// selection over). `trayAtStart` is whether the toolkit found a tray when the program started: when it did and the
// selection has no owner, the tray is one the desktop offers some other way (a status-notifier host on the session
// bus), which has no owner to follow here and counts as there all along.
class X11SystemTrayWatcher final : public SystemTrayPresence {
public:
    // Follows the display named by `displayName` ($DISPLAY when empty). Without a display there is no tray.
    explicit X11SystemTrayWatcher(bool trayAtStart = false, const QByteArray &displayName = {});
    ~X11SystemTrayWatcher() override;
    X11SystemTrayWatcher(const X11SystemTrayWatcher &) = delete;
    X11SystemTrayWatcher &operator=(const X11SystemTrayWatcher &) = delete;

    bool isAvailable() const override { return m_otherTray || m_owner != 0; }
    foundation::ObservationToken observeChanges(std::function<void(bool available)> observer) override;

private:
    void readEvents();
    // Looks the owner up again and follows it; tells the observers when availability changed.
    void refreshOwner();

    bool m_otherTray;
    std::unique_ptr<x11support::DisplayConnection> m_connection;
    unsigned long m_selection = 0;
    unsigned long m_manager = 0;
    unsigned long m_owner = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    foundation::ObserverList<bool> m_observers;
};

} // namespace sorvel::runtime
