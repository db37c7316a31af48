#include "runtime/x11/qt_root_property_relay.h"

#include "x11support/qt_display.h"
#include "x11support/root_property_monitor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <array>
#include <functional>
#include <utility>

namespace sorvel::runtime {

namespace {

// Tells of every window of the program shown, hidden, minimised or restored, before anything else hears of it.
class ShownWindowsFilter final : public QObject {
public:
    explicit ShownWindowsFilter(std::function<void(const QObject *window, bool shown)> changed)
        : m_changed(std::move(changed)) {
        if (auto *application = QCoreApplication::instance()) {
            application->installEventFilter(this);
        }
    }
    ~ShownWindowsFilter() override {
        if (auto *application = QCoreApplication::instance()) {
            application->removeEventFilter(this);
        }
    }
    ShownWindowsFilter(const ShownWindowsFilter &) = delete;
    ShownWindowsFilter &operator=(const ShownWindowsFilter &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A widget's window state is its window's already when the widget hears of the change.
        if (event->type() == QEvent::WindowStateChange) {
            m_changed(nullptr, false);
            return false;
        }
        if (!watched->isWindowType()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            m_changed(watched, true);
            break;
        case QEvent::Hide:
            m_changed(watched, false);
            break;
        case QEvent::PlatformSurface:
            if (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
                m_changed(watched, false);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void(const QObject *, bool)> m_changed;
};

// A window the window manager manages, and that the program (or Qt for it) may ask it to activate. The stroke's
// overlay, menus and tooltips bypass the manager and never are.
bool isManagedWindow(const QWindow &window) {
    if (window.parent() || window.flags().testFlag(Qt::X11BypassWindowManagerHint)) {
        return false;
    }
    const auto type = window.type();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

} // namespace

} // namespace sorvel::runtime

// Qt before Xlib: Xlib's macros break Qt headers.
#include <X11/Xlib.h>

namespace sorvel::runtime {

namespace {

// The root properties whose changes reach Qt's connection: its screens' work areas, the window manager's features,
// and the resources, where a Qt that follows them reads Xft.dpi again.
constexpr std::array changedProperties{"_NET_WORKAREA", "_NET_SUPPORTED", "RESOURCE_MANAGER"};
// Handed on while the program shows a managed window: the focus request follows it, and Qt takes its changes' times
// for the server's time with which it stamps its own activation requests. A time older than the window manager's
// latest focus change gets a request granted on the manager's side and refused by the server.
constexpr std::array activeWindowProperty{"_NET_ACTIVE_WINDOW"};
// The property Qt appends nothing to when it needs the server's time (clipboard ownership before it has seen an
// event, among others); it waits, with the GUI thread, for the event of that write.
constexpr std::array writtenProperties{"CLIP_TEMPORARY"};

template <std::size_t count>
QList<unsigned long> internAtoms(Display *display, const std::array<const char *, count> &names) {
    std::array<char *, count> writable{};
    for (std::size_t index = 0; index < count; ++index) {
        writable[index] = const_cast<char *>(names[index]);
    }
    std::array<Atom, count> atoms{};
    XInternAtoms(display, writable.data(), static_cast<int>(count), False, atoms.data());
    return QList<unsigned long>(atoms.begin(), atoms.end());
}

} // namespace

std::unique_ptr<QtRootPropertyRelay>
QtRootPropertyRelay::start(std::shared_ptr<x11support::RootPropertyMonitor> monitor) {
    Display *display = x11support::qtDisplay();
    if (!display || !monitor) {
        return nullptr;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes)) {
        return nullptr;
    }
    // InputOnly and never mapped: it takes no input and draws nothing; it only receives the changes.
    XSetWindowAttributes windowAttributes{};
    windowAttributes.override_redirect = True;
    const Window window = XCreateWindow(display, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                        CWOverrideRedirect, &windowAttributes);
    if (window == 0) {
        return nullptr;
    }
    // Made before the monitor, on another connection, can send to it.
    XSync(display, False);
    return std::unique_ptr<QtRootPropertyRelay>(
        new QtRootPropertyRelay(std::move(monitor), window, attributes.your_event_mask));
}

QtRootPropertyRelay::QtRootPropertyRelay(std::shared_ptr<x11support::RootPropertyMonitor> monitor, unsigned long window,
                                         long qtRootMask)
    : m_monitor(std::move(monitor)), m_window(window), m_qtRootMask(qtRootMask),
      m_reportContext(std::make_unique<QObject>()) {
    Display *display = x11support::qtDisplay();
    x11support::RootPropertyMonitor::Forwarding forwarding;
    forwarding.window = m_window;
    forwarding.changes = internAtoms(display, changedProperties);
    forwarding.writes = internAtoms(display, writtenProperties);
    m_activeWindowAtom = internAtoms(display, activeWindowProperty).constFirst();
    m_subscription = m_monitor->forward(m_reportContext.get(), std::move(forwarding),
                                        [this](const x11support::RootPropertyMonitor::Report &report) {
                                            if (report.lost) {
                                                m_relaying = false;
                                                selectOnQtRoot(m_qtRootMask);
                                            } else if (report.first) {
                                                // Every change from the monitor's reading on is handed on; those
                                                // before it Qt heard of itself.
                                                m_relaying = true;
                                                selectOnQtRoot(m_qtRootMask & ~PropertyChangeMask);
                                            }
                                        });
    m_shownWindows = std::make_unique<ShownWindowsFilter>(
        [this](const QObject *window, bool shown) { followActiveWindowAsShown(window, shown); });
    followActiveWindowAsShown();
}

void QtRootPropertyRelay::followActiveWindowAsShown(const QObject *changed, bool shown) {
    bool showsManagedWindow = false;
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        // Minimised, it waits for the user to bring it back through the window manager (the taskbar), and nothing of
        // the program's asks for it.
        if (isManagedWindow(*window) && (window == changed ? shown : window->isVisible()) &&
            !window->windowStates().testFlag(Qt::WindowMinimized)) {
            showsManagedWindow = true;
            break;
        }
    }
    if (!showsManagedWindow) {
        m_activeWindowSubscription.reset();
        m_followsActiveWindow = false;
        return;
    }
    if (m_activeWindowSubscription) {
        return;
    }
    x11support::RootPropertyMonitor::Forwarding forwarding;
    forwarding.window = m_window;
    forwarding.changes = {m_activeWindowAtom};
    // Handed on from the monitor's reading on. A lost monitor has given Qt its own selection back (the subscription
    // above), and Qt hears the changes itself.
    m_activeWindowSubscription = m_monitor->forward(m_reportContext.get(), std::move(forwarding),
                                                    [this](const x11support::RootPropertyMonitor::Report &report) {
                                                        if (report.first) {
                                                            m_followsActiveWindow = true;
                                                        }
                                                    });
}

QtRootPropertyRelay::~QtRootPropertyRelay() {
    m_shownWindows.reset();
    m_activeWindowSubscription.reset();
    m_subscription.reset();
    if (Display *display = x11support::qtDisplay()) {
        if (m_relaying) {
            selectOnQtRoot(m_qtRootMask);
        }
        XDestroyWindow(display, m_window);
        XFlush(display);
    }
}

void QtRootPropertyRelay::selectOnQtRoot(long mask) const {
    if (Display *display = x11support::qtDisplay()) {
        // Qt's own event mask on the root: other clients' masks are not affected.
        XSelectInput(display, DefaultRootWindow(display), mask);
        XFlush(display);
    }
}

} // namespace sorvel::runtime
