/*
 * Builds the surroundings of a user's session from real programs: a trayer process and a second
 * client window that is clicked into focus with xdotool. Each step starts something and then waits
 * on the X server until the effect shows, because a started process or a sent click says nothing
 * yet about the desktop's state. A step that fails returns false and leaves its reason in
 * m_problem. The destructor closes the window first and then ends the tray.
 */
#include "testing/x11_user_desktop.h"

#include "x11support/atoms.h"
#include "x11support/ewmh.h"
#include "x11support/window_properties.h"

#include <QByteArray>
#include <QStandardPaths>

#include <optional>

#include <X11/Xlib.h>

namespace testing_support {

namespace {

std::optional<x11support::WindowId> activeWindow(Display *display) {
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    return x11support::Ewmh(display, DefaultRootWindow(display), properties).activeWindow();
}

} // namespace

X11UserDesktop::~X11UserDesktop() {
    m_other.reset();
    if (m_tray.state() != QProcess::NotRunning) {
        // Asks trayer to quit and gives it five seconds before killing it; the last wait lets the
        // process end before QProcess is destroyed.
        m_tray.terminate();
        if (!m_tray.waitForFinished(5000)) {
            m_tray.kill();
            m_tray.waitForFinished();
        }
    }
}

bool X11UserDesktop::startTray() {
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty()) {
        m_problem = QStringLiteral("trayer is missing: scripts/install-dependencies.sh installs it");
        return false;
    }
    m_tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_tray.start(trayer, {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                          QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request")});
    if (!m_tray.waitForStarted()) {
        m_problem = QStringLiteral("trayer did not start: ") + m_tray.errorString();
        return false;
    }
    // A short-lived connection just for watching the selection; it is closed on success and on
    // timeout alike.
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        m_problem = QStringLiteral("no X display");
        return false;
    }
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.constData(), False);
    const bool held = waitForDesktop(display, [&] { return XGetSelectionOwner(display, selection) != None; });
    XCloseDisplay(display);
    if (!held) {
        m_problem = QStringLiteral("trayer never took the tray");
    }
    return held;
}

bool X11UserDesktop::focusAnotherApplication(const QRect &geometry) {
    // A second call creates the new window before the one from the earlier call is destroyed.
    m_other = std::make_unique<X11TestWindow>(geometry, "another-application", "AnotherApplication",
                                              QStringLiteral("Another application"), 0);
    if (m_other->id() == 0 || !m_other->showAndWaitUntilManaged()) {
        m_problem = QStringLiteral("the other application's window did not show");
        return false;
    }
    const QString id = QString::number(m_other->id());
    // The position is relative to the window, so the window must reach beyond 20 pixels both ways
    // for the click to land in it.
    if (QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--window"), id, QStringLiteral("20"),
                           QStringLiteral("20"), QStringLiteral("click"), QStringLiteral("1")}) != 0) {
        m_problem = QStringLiteral("xdotool could not click the other application");
        return false;
    }
    Display *display = m_other->display();
    // An empty optional equals no window id, so the wait goes on while no window is active.
    if (!waitForDesktop(display, [&] { return activeWindow(display) == m_other->id(); })) {
        m_problem = QStringLiteral("the window manager never focused the other application");
        return false;
    }
    return true;
}

unsigned long X11UserDesktop::anotherApplication() const {
    return m_other ? m_other->id() : 0;
}

} // namespace testing_support
