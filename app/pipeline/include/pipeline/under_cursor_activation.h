#pragma once

#include "pellum/gesture_point.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavlo {
class WindowHitTestProvider;
class WindowHitTestResult;
} // namespace tavlo

namespace sorvel {

namespace runtime {
class ApplicationQuerying;
}

// Why the application under the pointer was not brought to the front.
enum class RunningApplicationActivationSkipReason {
    activationDisabled,
    applicationNotFound,
    applicationTerminated,
    missingBundleIdentifier,
    sameAsCurrentApplication,
    windowListUnavailable,
    missingOwnerProcessIdentifier,
    noWindowAtPoint,
};

// The case names.
QString rawValue(RunningApplicationActivationSkipReason reason);
std::optional<RunningApplicationActivationSkipReason> skipReasonFromRawValue(const QString &rawValue);

// What an activation did: skipped (with why), activated, or failed.
class RunningApplicationActivationOutcome {
public:
    enum class Kind { skipped, activated, failed };

    static RunningApplicationActivationOutcome skipped(RunningApplicationActivationSkipReason reason) {
        return RunningApplicationActivationOutcome(Kind::skipped, reason);
    }
    static RunningApplicationActivationOutcome activated() {
        return RunningApplicationActivationOutcome(Kind::activated);
    }
    static RunningApplicationActivationOutcome failed() { return RunningApplicationActivationOutcome(Kind::failed); }

    Kind kind() const { return m_kind; }
    // The reason of a skip; none otherwise.
    std::optional<RunningApplicationActivationSkipReason> skipReason() const { return m_reason; }

    friend bool operator==(const RunningApplicationActivationOutcome &,
                           const RunningApplicationActivationOutcome &) = default;

private:
    explicit RunningApplicationActivationOutcome(Kind kind,
                                                 std::optional<RunningApplicationActivationSkipReason> reason = {})
        : m_kind(kind), m_reason(reason) {}

    Kind m_kind;
    std::optional<RunningApplicationActivationSkipReason> m_reason;
};

// The same three cases, answered for a point.
using UnderCursorActivationResult = RunningApplicationActivationOutcome;

// The desktop's side of bringing a window forward.
class WindowActivating {
public:
    virtual ~WindowActivating() = default;
    // Asks the window manager to raise and focus `window`, or the topmost window of the process when no window is
    // named. False when the request could not be made (no such window, no desktop).
    virtual bool requestActivation(qint32 processIdentifier, std::optional<quint32> window) = 0;
    // The window that has the focus now; none when no client window has it or it cannot be read.
    virtual std::optional<quint32> activeWindow() = 0;
    // False for a window that never takes the keyboard focus: its input hint is off and it does not ask for the
    // focus itself (no WM_TAKE_FOCUS). True when it cannot be read.
    virtual bool takesFocus(quint32 window) = 0;
};

// Through EWMH on a connection of its own to $DISPLAY, opened at the first use: _NET_ACTIVE_WINDOW with the
// server's time of the request as the user time and source indication 2 (a tool acting for the user).
std::shared_ptr<WindowActivating> makeX11WindowActivation();

// Brings the application running as a process to the front.
class RunningApplicationActivating {
public:
    virtual ~RunningApplicationActivating() = default;
    // `window`, when given, is the window of the application to bring forward (the one under the pointer);
    // otherwise its topmost window is.
    virtual RunningApplicationActivationOutcome activate(qint32 processIdentifier, std::optional<quint32> window) = 0;
};

// Through the running applications and the window manager. A named window is activated unless its application is
// known to have ended: it was seen under the pointer, and one that names no application (no class, no process) or
// that the running applications have not caught up with is a window all the same. Without a window, the process
// must be a running application that has not ended.
class WorkspaceRunningApplicationActivator final : public RunningApplicationActivating {
public:
    WorkspaceRunningApplicationActivator(std::shared_ptr<const runtime::ApplicationQuerying> applications,
                                         std::shared_ptr<WindowActivating> desktop);
    RunningApplicationActivationOutcome activate(qint32 processIdentifier, std::optional<quint32> window) override;

private:
    std::shared_ptr<const runtime::ApplicationQuerying> m_applications;
    std::shared_ptr<WindowActivating> m_desktop;
};

// What an activation at a point answered, and the window it asked to bring forward.
struct UnderCursorActivation {
    UnderCursorActivationResult result;
    std::optional<quint32> window;
    // False when the activation failed because the window never takes the focus.
    bool takesFocus = true;
};

// Brings the window at a point, and with it its application, to the front, unless it already is. A window of the
// frontmost application that is not the active one is brought forward too: the keys of a gesture drawn over the
// second window of a browser belong to that window. So is a window that names no application: it is a window.
class UnderCursorCoordinator {
public:
    // `activeWindowProvider` names the window that has the focus; when it cannot tell, the frontmost application
    // stands for it. `takesFocus` tells a window that never takes the focus, which is not asked to come forward
    // (the activation fails); none: every window may.
    UnderCursorCoordinator(std::shared_ptr<const tavlo::WindowHitTestProvider> hitTestProvider,
                           std::shared_ptr<RunningApplicationActivating> applicationActivator,
                           std::function<std::optional<QString>()> frontmostBundleIdentifierProvider,
                           std::function<std::optional<quint32>()> activeWindowProvider = {},
                           std::function<bool(quint32)> takesFocus = {});

    UnderCursorActivationResult activate(pellum::GesturePoint point) { return activateWindowAt(point).result; }
    UnderCursorActivation activateWindowAt(pellum::GesturePoint point);
    // The same for a window already found (the hit test of the press), without testing again.
    UnderCursorActivation activateWindow(const tavlo::WindowHitTestResult &found);

private:
    std::shared_ptr<const tavlo::WindowHitTestProvider> m_hitTestProvider;
    std::shared_ptr<RunningApplicationActivating> m_applicationActivator;
    std::function<std::optional<QString>()> m_frontmostBundleIdentifierProvider;
    std::function<std::optional<quint32>()> m_activeWindowProvider;
    std::function<bool(quint32)> m_takesFocus;
};

// The coordinator behind a switch: when activation is off nothing is hit-tested.
class UnderCursorActivator {
public:
    UnderCursorActivator(std::function<bool()> isActivationEnabled,
                         std::function<std::optional<QString>()> frontmostBundleIdentifierProvider,
                         std::shared_ptr<const tavlo::WindowHitTestProvider> hitTestProvider,
                         std::shared_ptr<RunningApplicationActivating> applicationActivator,
                         std::function<std::optional<quint32>()> activeWindowProvider = {},
                         std::function<bool(quint32)> takesFocus = {});

    UnderCursorActivationResult activate(pellum::GesturePoint point) { return activateWindowAt(point).result; }
    UnderCursorActivation activateWindowAt(pellum::GesturePoint point);
    UnderCursorActivation activateWindow(const tavlo::WindowHitTestResult &found);
    bool isActivationEnabled() const { return m_isActivationEnabled(); }

private:
    std::function<bool()> m_isActivationEnabled;
    UnderCursorCoordinator m_coordinator;
};

} // namespace sorvel
