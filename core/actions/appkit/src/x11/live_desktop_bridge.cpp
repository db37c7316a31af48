/*
 * Recognises the desktop scripts by their exact text and carries out each by one of two routes.
 * Showing the desktop and changing workspace send a message to the window manager over X11 and are
 * answered before the call returns. Locking and suspending run command-line tools and are answered
 * from the runner's callback. In every reply an empty value means success, while a failure is
 * either an ordinary one or marked as unavailable.
 */
#include "live_desktop_bridge.h"

#include "ordane/action_preflight.h"

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"
#include "x11support/ewmh.h"
#include "x11support/window_properties.h"

#include <X11/Xlib.h>

namespace ordane {

namespace {

AppleScriptFailure failure(const char16_t *message) {
    return {QString::fromUtf16(message), std::nullopt};
}

// The desktop has no method for the function: the action reports so and nothing else is tried.
AppleScriptFailure unavailable(const char16_t *message) {
    return {QString::fromUtf16(message), std::nullopt, true};
}

// Asks the window manager to change a root property by sending it a client message, as EWMH
// requires, in place of writing the property directly. The two Substructure masks matter: they
// select the clients that listen for such events on the root window, and the window manager is
// one. The data words not set here stay zero.
void sendToRoot(Display *display, Window root, Atom type, long value) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = value;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace

void LiveDesktopBridge::execute(const QString &source, std::function<void(std::optional<AppleScriptFailure>)> reply) {
    // The scripts are compared as whole strings with what DesktopScripts builds, so any difference
    // in the text ends in the last branch and is reported as unavailable.
    if (source == DesktopScripts::keyCode(103, false)) {
        reply(toggleShowingDesktop());
    } else if (source == DesktopScripts::keyCode(124, true)) {
        reply(stepWorkspace(1));
    } else if (source == DesktopScripts::keyCode(123, true)) {
        reply(stepWorkspace(-1));
    } else if (source == DesktopScripts::lockScreen()) {
        // Without an availability object this check is skipped and the commands are tried straight
        // away.
        if (m_availability && !m_availability->isAvailable(ActionKind::lockScreen)) {
            reply(unavailable(u"Not available on this desktop: no screen locker is installed"));
            return;
        }
        lock(std::move(reply));
    } else if (source == DesktopScripts::sleep()) {
        if (m_availability && !m_availability->isAvailable(ActionKind::sleepMac)) {
            reply(unavailable(u"Not available on this desktop: systemd cannot suspend this system"));
            return;
        }
        m_commandRunner->run(
            QStringLiteral("systemctl"), {QStringLiteral("suspend")}, [reply](std::optional<CommandFailure> failed) {
                // The order of the tests matters. A timeout is told apart first; after that, a
                // missing exit status is taken to mean that systemctl never ran, which is reported
                // as unavailable, while an exit status means that it ran and failed.
                if (!failed) {
                    reply(std::nullopt);
                } else if (failed->timedOut) {
                    reply(failure(u"The session could not be suspended: systemctl did not answer in time"));
                } else if (!failed->status) {
                    reply(unavailable(u"Not available on this desktop: systemctl cannot be run"));
                } else {
                    reply(failure(u"The session could not be suspended: systemd refused"));
                }
            });
    } else {
        reply(unavailable(u"Not available on this desktop: it has no counterpart here"));
    }
}

std::optional<AppleScriptFailure> LiveDesktopBridge::toggleShowingDesktop() {
    if (!m_connection || m_connection->isBroken()) {
        return failure(u"The display cannot be reached");
    }
    Display *display = m_connection->display();
    const auto root = m_connection->rootWindow();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    // An absent list is treated as an empty one, so a window manager that announces nothing is
    // reported as unavailable and is sent nothing.
    const auto supported = properties.atomList(root, "_NET_SUPPORTED").value_or(QList<unsigned long>{});
    if (!supported.contains(atoms["_NET_SHOWING_DESKTOP"])) {
        return unavailable(u"Not available on this desktop: the window manager cannot show the desktop");
    }
    // A missing property reads as 0, meaning not showing, so the first toggle then asks for the
    // desktop to be shown.
    const bool showing = properties.cardinal(root, "_NET_SHOWING_DESKTOP").value_or(0) != 0;
    // X errors arrive after the request that caused them, so the trap is set before sending and
    // synchronised before the result is read. A clean result says that the server took the
    // message, not that the window manager acted on it.
    x11support::ErrorTrap trap(display);
    sendToRoot(display, root, atoms["_NET_SHOWING_DESKTOP"], showing ? 0 : 1);
    if (trap.sync()) {
        return failure(u"The window manager refused the request");
    }
    return std::nullopt;
}

// Moves by `step` workspaces from the current one, and needs the number of workspaces, the current
// one and the announced support for changing it; if one is missing, workspaces are reported as
// unavailable.
std::optional<AppleScriptFailure> LiveDesktopBridge::stepWorkspace(int step) {
    if (!m_connection || m_connection->isBroken()) {
        return failure(u"The display cannot be reached");
    }
    Display *display = m_connection->display();
    const auto root = m_connection->rootWindow();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    x11support::Ewmh ewmh(display, root, properties);
    const auto supported = properties.atomList(root, "_NET_SUPPORTED").value_or(QList<unsigned long>{});
    const auto count = properties.cardinal(root, "_NET_NUMBER_OF_DESKTOPS");
    const auto current = ewmh.currentDesktop();
    if (!supported.contains(atoms["_NET_CURRENT_DESKTOP"]) || !count || !current) {
        return unavailable(u"Not available on this desktop: the window manager has no workspaces");
    }
    // Like the system's own shortcut, the first and last workspaces do not wrap around.
    const long target = static_cast<long>(*current) + step;
    // Workspaces count from 0: with four of them, a step forward from 3 gives 4 and a step back
    // from 0 gives -1. Both send nothing and still answer with success. The signed type is what
    // lets -1 be seen as out of range.
    if (target < 0 || target >= static_cast<long>(*count)) {
        return std::nullopt;
    }
    x11support::ErrorTrap trap(display);
    sendToRoot(display, root, atoms["_NET_CURRENT_DESKTOP"], target);
    if (trap.sync()) {
        return failure(u"The window manager refused the request");
    }
    return std::nullopt;
}

void LiveDesktopBridge::lock(std::function<void(std::optional<AppleScriptFailure>)> reply) {
    // The callbacks hold the runner and the reply but not the bridge, so the second command can
    // still be run if the bridge is gone by the time the first one answers.
    auto runner = m_commandRunner;
    runner->run(QStringLiteral("loginctl"), {QStringLiteral("lock-session")},
                [runner, reply](std::optional<CommandFailure> failed) {
                    if (!failed) {
                        reply(std::nullopt);
                        return;
                    }
                    // Any failure of loginctl leads here, a timeout included, and its cause is
                    // dropped: the final answer depends on the second command alone.
                    runner->run(QStringLiteral("xdg-screensaver"), {QStringLiteral("lock")},
                                [reply](std::optional<CommandFailure> failedAgain) {
                                    // Neither logind nor the screen saver can lock this session; no key stroke
                                    // stands in for them.
                                    if (!failedAgain) {
                                        reply(std::nullopt);
                                    } else if (failedAgain->timedOut) {
                                        reply(failure(u"The screen could not be locked: the screen saver did not "
                                                      u"answer in time"));
                                    } else {
                                        reply(unavailable(u"Not available on this desktop: no screen locker answers "
                                                          u"logind or xdg-screensaver"));
                                    }
                                });
                });
}

} // namespace ordane
