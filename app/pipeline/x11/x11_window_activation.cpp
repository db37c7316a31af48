/*
 * Answers three questions about X11 windows for the rest of the program: bring one forward, tell
 * which is active, and tell whether one accepts the keyboard focus. Each public call first goes
 * through connect(), which opens the display lazily and replaces a broken connection, so the calls
 * need no set order. The connection, atoms and property reader are kept between calls, while the
 * Ewmh helper is built anew on the current connection where needed.
 */
#include "pipeline/under_cursor_activation.h"

#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/ewmh.h"
#include "x11support/window_properties.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sorvel {

namespace {

class X11WindowActivation final : public WindowActivating {
public:
    bool requestActivation(qint32 processIdentifier, std::optional<quint32> window) override {
        if (!connect()) {
            return false;
        }
        x11support::Ewmh ewmh(m_connection->display(), m_connection->rootWindow(), *m_properties);
        std::optional<x11support::WindowId> target;
        // An explicit window wins over the process: with both given, the process identifier is
        // ignored.
        if (window) {
            target = *window;
        } else if (processIdentifier > 0) {
            // Bottom to top: the last window of the process is its topmost.
            for (const auto candidate : ewmh.clientListStacking().value_or(QList<x11support::WindowId>{})) {
                if (m_properties->processId(candidate) == processIdentifier) {
                    target = candidate;
                }
            }
        }
        if (!target) {
            return false;
        }
        const bool sent = ewmh.requestActivation(*target, ewmh.serverTime());
        // Xlib buffers requests, and no later call here would push this one out.
        m_connection->flush();
        // Tells how the request went, not that the window came forward: nothing here waits for
        // that.
        return sent;
    }

    std::optional<quint32> activeWindow() override {
        if (!connect()) {
            return std::nullopt;
        }
        x11support::Ewmh ewmh(m_connection->display(), m_connection->rootWindow(), *m_properties);
        const auto active = ewmh.activeWindow();
        return active ? std::optional(static_cast<quint32>(*active)) : std::nullopt;
    }

    bool takesFocus(quint32 window) override {
        if (!connect()) {
            // Without a display the answer leans to true, as it does for a window without hints.
            return true;
        }
        Display *display = m_connection->display();
        // A window gone meanwhile answers with an error, not a crash; it is then taken as one that may take the focus,
        // and its activation fails on its own.
        x11support::ErrorTrap trap(display);
        bool inputHintOff = false;
        if (XWMHints *hints = XGetWMHints(display, window)) {
            // The input field means something only when its flag is set: a window with hints but
            // no InputHint flag counts as taking the focus.
            inputHintOff = (hints->flags & InputHint) != 0 && hints->input == False;
            XFree(hints);
        }
        if (!inputHintOff) {
            return true;
        }
        // With the hint off a window may still take the focus itself when the window manager offers it.
        Atom *protocols = nullptr;
        int count = 0;
        bool asksForFocus = false;
        if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
            const Atom takeFocus = (*m_atoms)["WM_TAKE_FOCUS"];
            for (int i = 0; i < count; ++i) {
                asksForFocus = asksForFocus || protocols[i] == takeFocus;
            }
            XFree(protocols);
        }
        // False needs both: the hint explicitly off and no WM_TAKE_FOCUS among the protocols. A
        // failed protocol reading counts as none listed.
        return asksForFocus;
    }

private:
    bool connect() {
        if (m_connection && m_connection->isBroken()) {
            // Dependents go first: the properties refer to the atoms, and both were built on this
            // connection's display.
            m_properties.reset();
            m_atoms.reset();
            m_connection.reset();
        }
        if (!m_connection) {
            m_connection = x11support::DisplayConnection::open();
            if (!m_connection) {
                return false;
            }
            m_atoms = std::make_unique<x11support::Atoms>(m_connection->display());
            m_properties = std::make_unique<x11support::WindowProperties>(m_connection->display(), *m_atoms);
        }
        return true;
    }

    // The order of these members matters: they are destroyed in reverse, so the connection
    // outlives what was built on it.
    std::unique_ptr<x11support::DisplayConnection> m_connection;
    std::unique_ptr<x11support::Atoms> m_atoms;
    std::unique_ptr<x11support::WindowProperties> m_properties;
};

} // namespace

std::shared_ptr<WindowActivating> makeX11WindowActivation() {
    return std::make_shared<X11WindowActivation>();
}

} // namespace sorvel
