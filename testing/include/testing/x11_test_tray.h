#pragma once

#include <QList>

typedef struct _XDisplay Display;

namespace testing_support {

// A system tray for live tests, on a connection of its own: it takes the tray selection of the default screen
// (_NET_SYSTEM_TRAY_S<n>) with a window of its own, announces itself with the MANAGER message on the root window as
// a panel starting up does, and collects the icons that ask to be docked. Destroying it (or stop()) destroys its
// window, which ends the selection as a panel that quits does.
class X11TestTray {
public:
    X11TestTray();
    ~X11TestTray();
    X11TestTray(const X11TestTray &) = delete;
    X11TestTray &operator=(const X11TestTray &) = delete;

    // True while it owns the selection.
    bool isRunning() const;
    // Reads what arrived and answers whether some icon asked to be docked (since the start).
    bool hasDockRequest();
    // The icon windows that asked to be docked, in order.
    const QList<unsigned long> &dockedIcons() const { return m_icons; }
    void stop();

private:
    Display *m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_selection = 0;
    QList<unsigned long> m_icons;
};

} // namespace testing_support
