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
constexpr std::array relayedProperties{"_NET_WORKAREA", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW", "RESOURCE_MANAGER"};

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
    // Qt's own event mask on the root: other clients' masks are not affected.
    XSelectInput(display, root, attributes.your_event_mask & ~PropertyChangeMask);
    XFlush(display);
    return std::unique_ptr<QtRootPropertyRelay>(
        new QtRootPropertyRelay(std::move(monitor), window, attributes.your_event_mask));
}

QtRootPropertyRelay::QtRootPropertyRelay(std::shared_ptr<x11support::RootPropertyMonitor> monitor, unsigned long window,
                                         long qtRootMask)
    : m_monitor(std::move(monitor)), m_window(window), m_qtRootMask(qtRootMask),
      m_reportContext(std::make_unique<QObject>()) {
    Display *display = x11support::qtDisplay();
    std::array<char *, relayedProperties.size()> names{};
    for (std::size_t index = 0; index < names.size(); ++index) {
        names[index] = const_cast<char *>(relayedProperties[index]);
    }
    std::array<Atom, relayedProperties.size()> atoms{};
    XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data());
    m_subscription = m_monitor->subscribe(m_reportContext.get(), QList<unsigned long>(atoms.begin(), atoms.end()),
                                          [this](const x11support::RootPropertyMonitor::Report &report) {
                                              if (report.first || report.lost) {
                                                  return;
                                              }
                                              Display *qt = x11support::qtDisplay();
                                              if (!qt) {
                                                  return;
                                              }
                                              for (const auto &change : report.changes) {
                                                  XEvent event{};
                                                  event.xproperty.type = PropertyNotify;
                                                  event.xproperty.display = qt;
                                                  event.xproperty.window = DefaultRootWindow(qt);
                                                  event.xproperty.atom = change.property;
                                                  event.xproperty.time = change.time;
                                                  event.xproperty.state =
                                                      change.deleted ? PropertyDelete : PropertyNewValue;
                                                  // With no event mask, the server hands the event to the client that
                                                  // made the window: Qt's connection alone. Qt reads the root from the
                                                  // event, as in the server's own.
                                                  XSendEvent(qt, m_window, False, NoEventMask, &event);
                                                  ++m_relayed;
                                              }
                                              XFlush(qt);
                                          });
}

QtRootPropertyRelay::~QtRootPropertyRelay() {
    m_subscription.reset();
    if (Display *display = x11support::qtDisplay()) {
        XSelectInput(display, DefaultRootWindow(display), m_qtRootMask);
        XDestroyWindow(display, m_window);
        XFlush(display);
    }
}

} // namespace sorvel::runtime
