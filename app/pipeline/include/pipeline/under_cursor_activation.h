#pragma once

#include "pellum/gesture_point.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavlo {
class WindowHitTestProvider;
}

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

// Brings the application running as a process to the front.
class RunningApplicationActivating {
public:
    virtual ~RunningApplicationActivating() = default;
    virtual RunningApplicationActivationOutcome activate(qint32 processIdentifier) = 0;
};

// Through the running applications and the window manager: the application must be running and not ended; its
// topmost window is then activated.
class WorkspaceRunningApplicationActivator final : public RunningApplicationActivating {
public:
    // `activateWindowOfProcess` asks the window manager to activate the process's topmost window and tells
    // whether it could ask; the live one is makeX11ProcessWindowActivation().
    WorkspaceRunningApplicationActivator(std::shared_ptr<const runtime::ApplicationQuerying> applications,
                                         std::function<bool(qint32)> activateWindowOfProcess);
    RunningApplicationActivationOutcome activate(qint32 processIdentifier) override;

private:
    std::shared_ptr<const runtime::ApplicationQuerying> m_applications;
    std::function<bool(qint32)> m_activateWindowOfProcess;
};

// Sends _NET_ACTIVE_WINDOW for the topmost client window of a process, on a connection of its own to $DISPLAY.
std::function<bool(qint32)> makeX11ProcessWindowActivation();

// Brings the application of the window at a point to the front, unless it already is.
class UnderCursorCoordinator {
public:
    UnderCursorCoordinator(std::shared_ptr<const tavlo::WindowHitTestProvider> hitTestProvider,
                           std::shared_ptr<RunningApplicationActivating> applicationActivator,
                           std::function<std::optional<QString>()> frontmostBundleIdentifierProvider);

    UnderCursorActivationResult activate(pellum::GesturePoint point);

private:
    std::shared_ptr<const tavlo::WindowHitTestProvider> m_hitTestProvider;
    std::shared_ptr<RunningApplicationActivating> m_applicationActivator;
    std::function<std::optional<QString>()> m_frontmostBundleIdentifierProvider;
};

// The coordinator behind a switch: when activation is off nothing is hit-tested.
class UnderCursorActivator {
public:
    UnderCursorActivator(std::function<bool()> isActivationEnabled,
                         std::function<std::optional<QString>()> frontmostBundleIdentifierProvider,
                         std::shared_ptr<const tavlo::WindowHitTestProvider> hitTestProvider,
                         std::shared_ptr<RunningApplicationActivating> applicationActivator);

    UnderCursorActivationResult activate(pellum::GesturePoint point);

private:
    std::function<bool()> m_isActivationEnabled;
    UnderCursorCoordinator m_coordinator;
};

} // namespace sorvel
