#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <vector>

typedef struct _XDisplay Display;

namespace testing_support {

// Waits for something another X client (the window manager, the server) does. It processes nothing of ours and
// gives up after `limit`, so a broken desktop fails the test instead of hanging it.
bool waitForDesktop(Display *display, const std::function<bool()> &condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

// Runs our own event loop until `condition` holds, for what this process itself does (Qt windows, our X
// clients); gives up after `limit`.
bool spinEventLoopUntil(const std::function<bool()> &condition,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

// Whether the window manager lists `window` in the root's _NET_CLIENT_LIST now.
bool clientListContains(Display *display, unsigned long window);

// Asks the window manager for `message` about `window` with `data`, as pagers and clients do (a client message to
// the root), and flushes.
void askWindowManager(Display *display, unsigned long window, const char *message, std::initializer_list<long> data);

// Asks `window`'s client to close it, as the window manager's close button does (WM_DELETE_WINDOW).
void requestWindowClose(Display *display, unsigned long window);

// The window manager of the live desktop, as the test script names it (SORVEL_TEST_WM): "openbox" when unset.
QString testWindowManager();

// Whether `window` shows on the screen: mapped, and not minimised. A minimised window is unmapped by most window
// managers, but mutter keeps it mapped under a window of its own and only marks it iconic (WM_STATE).
bool isOnScreen(Display *display, unsigned long window);

// Whether the window manager minimises windows. i3 has no minimised state: a window asked to iconify stays where it
// is, on screen.
bool windowManagerMinimizes();

// Whether the window manager counts every monitor of the test server as a monitor. The server splits its one output
// into two monitors, and xfwm4 (through its toolkit) counts only monitors with an output of their own: it sees the
// left one alone and keeps windows on it. Real monitors each have an output.
bool windowManagerSeesEveryMonitor();

// On a tiling desktop (i3), a new window is tiled: this makes it float and puts it at `geometry` (its client area,
// root coordinates), as a user who drags windows about does, and waits until it is there. Elsewhere windows float
// anyway, and nothing is done. False when the window did not get there.
bool floatOnTilingDesktop(Display *display, unsigned long window, const QRect &geometry);

// A plain top-level client window for live tests, on its own connection, with a known class, title and pid.
class X11TestWindow {
public:
    // Empty names set no WM_CLASS, and process 0 no _NET_WM_PID: many small X clients (xev) leave both out.
    X11TestWindow(const QRect &geometry, const QByteArray &instanceName, const QByteArray &className,
                  const QString &title, qint64 processId);
    ~X11TestWindow();
    X11TestWindow(const X11TestWindow &) = delete;
    X11TestWindow &operator=(const X11TestWindow &) = delete;

    // Maps the window and waits until the window manager lists it in _NET_CLIENT_LIST and it is viewable.
    bool showAndWaitUntilManaged();
    bool minimizeAndWait();
    unsigned long id() const { return m_window; }
    Display *display() const { return m_display; }

private:
    Display *m_display;
    unsigned long m_window;
};

// Makes the RandR monitor on the right of the test server's two the primary one, for the life of the object, and
// puts every monitor back as it was afterwards. The X server reports no change of monitors, so whatever reads the
// primary monitor must read it after this is in place. `isActive()` is false when the server has fewer than two
// monitors (nothing was changed then).
class PrimaryMonitorOnTheRight {
public:
    explicit PrimaryMonitorOnTheRight(Display *display);
    ~PrimaryMonitorOnTheRight();
    PrimaryMonitorOnTheRight(const PrimaryMonitorOnTheRight &) = delete;
    PrimaryMonitorOnTheRight &operator=(const PrimaryMonitorOnTheRight &) = delete;

    bool isActive() const { return !m_saved.empty(); }
    // The primary monitor's geometry in root coordinates while active.
    QRect primary() const { return m_primary; }

private:
    struct Saved {
        unsigned long name = 0;
        QRect geometry;
        int mwidth = 0;
        int mheight = 0;
        bool primary = false;
        std::vector<unsigned long> outputs;
    };
    void set(const Saved &monitor, bool primary);

    Display *m_display;
    std::vector<Saved> m_saved;
    QRect m_primary;
};

} // namespace testing_support
