#include "runtime/x11/qt_root_property_relay.h"

#include "x11support/qt_display.h"
#include "x11support/root_property_monitor.h"

#include <QList>
#include <QObject>

#include <array>

// Qt before Xlib: Xlib's macros break Qt headers.
#include <X11/Xlib.h>

namespace sorvel::runtime {

namespace {

// The root properties whose changes reach Qt's connection: its screens' work areas, the window manager's features,
// the active window (the focus request's), and the resources, where a Qt that follows them reads Xft.dpi again.
constexpr std::array changedProperties{"_NET_WORKAREA", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW", "RESOURCE_MANAGER"};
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
}

QtRootPropertyRelay::~QtRootPropertyRelay() {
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
