/*
 * Brings the window under a point to the front, or says why it did not. UnderCursorActivator asks
 * whether activation is enabled and then hands over to the coordinator, which hit-tests the point,
 * or takes a result already found, and leaves out a window that is already in front. The activator
 * of running applications then checks that the target's application is known and alive before
 * asking the desktop. Skip reasons also convert to and from text through one shared table.
 */
#include "pipeline/under_cursor_activation.h"

#include "runtime/application_querying.h"
#include "tavlo/window_hit_test.h"

#include <array>
#include <utility>

namespace sorvel {

namespace {

using Reason = RunningApplicationActivationSkipReason;

// Both conversions below read this table, so a reason needs a row here to have a text and to be
// read back from it. The size is written out and has to grow with the rows.
constexpr std::array<std::pair<Reason, const char *>, 8> reasonNames{{
    {Reason::activationDisabled, "activationDisabled"},
    {Reason::applicationNotFound, "applicationNotFound"},
    {Reason::applicationTerminated, "applicationTerminated"},
    {Reason::missingBundleIdentifier, "missingBundleIdentifier"},
    {Reason::sameAsCurrentApplication, "sameAsCurrentApplication"},
    {Reason::windowListUnavailable, "windowListUnavailable"},
    {Reason::missingOwnerProcessIdentifier, "missingOwnerProcessIdentifier"},
    {Reason::noWindowAtPoint, "noWindowAtPoint"},
}};

Reason skipReasonFor(tavlo::WindowHitTestFailure failure) {
    switch (failure) {
    case tavlo::WindowHitTestFailure::listUnavailable:
        return Reason::windowListUnavailable;
    case tavlo::WindowHitTestFailure::missingOwnerProcessIdentifier:
        return Reason::missingOwnerProcessIdentifier;
    case tavlo::WindowHitTestFailure::noWindowAtPoint:
        break;
    }
    // Reached for noWindowAtPoint, and also for a value that no case names, so the function
    // returns a reason on every path.
    return Reason::noWindowAtPoint;
}

} // namespace

QString rawValue(RunningApplicationActivationSkipReason reason) {
    for (const auto &[value, name] : reasonNames) {
        if (value == reason) {
            return QString::fromLatin1(name);
        }
    }
    // A reason without a row gives a null string, which skipReasonFromRawValue in turn answers
    // with nullopt.
    return {};
}

std::optional<RunningApplicationActivationSkipReason> skipReasonFromRawValue(const QString &rawValue) {
    for (const auto &[value, name] : reasonNames) {
        // The match is exact and case-sensitive: "NoWindowAtPoint" finds nothing.
        if (rawValue == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

WorkspaceRunningApplicationActivator::WorkspaceRunningApplicationActivator(
    std::shared_ptr<const runtime::ApplicationQuerying> applications, std::shared_ptr<WindowActivating> desktop)
    : m_applications(std::move(applications)), m_desktop(std::move(desktop)) {}

RunningApplicationActivationOutcome WorkspaceRunningApplicationActivator::activate(qint32 processIdentifier,
                                                                                   std::optional<quint32> window) {
    std::optional<runtime::ApplicationInfo> application;
    // The window is asked first; the process identifier is a fallback for when there is no window
    // or its application is unknown.
    if (window) {
        application = m_applications->applicationOfWindow(*window);
    }
    if (!application && processIdentifier > 0) {
        application = m_applications->applicationInfo(processIdentifier);
    }
    // An unknown application stops the activation only when there is no window either. With a
    // window, the desktop can still be asked to activate it.
    if (!application && !window) {
        return RunningApplicationActivationOutcome::skipped(Reason::applicationNotFound);
    }
    if (application && application->isTerminated) {
        return RunningApplicationActivationOutcome::skipped(Reason::applicationTerminated);
    }
    // The desktop gets the caller's own process identifier and window, not those of the
    // application found above, which serves just for the checks. The identifier may therefore be 0
    // when a window is given.
    return m_desktop->requestActivation(processIdentifier, window) ? RunningApplicationActivationOutcome::activated()
                                                                   : RunningApplicationActivationOutcome::failed();
}

UnderCursorCoordinator::UnderCursorCoordinator(
    std::shared_ptr<const tavlo::WindowHitTestProvider> hitTestProvider,
    std::shared_ptr<RunningApplicationActivating> applicationActivator,
    std::function<std::optional<QString>()> frontmostBundleIdentifierProvider,
    std::function<std::optional<quint32>()> activeWindowProvider, std::function<bool(quint32)> takesFocus)
    : m_hitTestProvider(std::move(hitTestProvider)), m_applicationActivator(std::move(applicationActivator)),
      m_frontmostBundleIdentifierProvider(std::move(frontmostBundleIdentifierProvider)),
      m_activeWindowProvider(std::move(activeWindowProvider)), m_takesFocus(std::move(takesFocus)) {}

UnderCursorActivation UnderCursorCoordinator::activateWindowAt(pellum::GesturePoint point) {
    return activateWindow(m_hitTestProvider->hitTest(tavlo::Point{point.x, point.y}));
}

UnderCursorActivation UnderCursorCoordinator::activateWindow(const tavlo::WindowHitTestResult &found) {
    // failure() is dereferenced only on this branch and snapshot() only after it, as a result
    // carries one or the other.
    if (!found.isFound()) {
        return {UnderCursorActivationResult::skipped(skipReasonFor(*found.failure())), std::nullopt};
    }
    const auto &window = *found.snapshot();
    // The active window provider is optional. The frontmost application provider is called without
    // a check when no active window is known and the window names its owner, so it must be set in
    // that case.
    const auto active = m_activeWindowProvider ? m_activeWindowProvider() : std::nullopt;
    // Without the active window the frontmost application stands for it; a window that names no application is
    // then never taken for it.
    const bool alreadyInFront =
        active ? window.id == active
               : window.ownerBundleID && m_frontmostBundleIdentifierProvider() == window.ownerBundleID;
    // With the active window known, windows are compared, not applications: a second window of the
    // frontmost application is still activated. By the application alone, that window would be
    // skipped. A window without an id never equals a known active one.
    if (alreadyInFront) {
        return {UnderCursorActivationResult::skipped(Reason::sameAsCurrentApplication), std::nullopt};
    }
    // Asked before the activator, so a window that does not take focus is never requested and the
    // result is a failure carrying its id. Without the predicate, or without a window id, the
    // check is passed over and activation goes ahead.
    if (m_takesFocus && window.id && !m_takesFocus(*window.id)) {
        return {UnderCursorActivationResult::failed(), window.id, false};
    }
    return {m_applicationActivator->activate(window.ownerPID, window.id), window.id};
}

UnderCursorActivator::UnderCursorActivator(std::function<bool()> isActivationEnabled,
                                           std::function<std::optional<QString>()> frontmostBundleIdentifierProvider,
                                           std::shared_ptr<const tavlo::WindowHitTestProvider> hitTestProvider,
                                           std::shared_ptr<RunningApplicationActivating> applicationActivator,
                                           std::function<std::optional<quint32>()> activeWindowProvider,
                                           std::function<bool(quint32)> takesFocus)
    : m_isActivationEnabled(std::move(isActivationEnabled)),
      m_coordinator(std::move(hitTestProvider), std::move(applicationActivator),
                    std::move(frontmostBundleIdentifierProvider), std::move(activeWindowProvider),
                    std::move(takesFocus)) {}

UnderCursorActivation UnderCursorActivator::activateWindowAt(pellum::GesturePoint point) {
    // Tested on every call and before the coordinator, so a disabled activation costs no hit test
    // and a changed setting counts from the next call.
    if (!m_isActivationEnabled()) {
        return {UnderCursorActivationResult::skipped(Reason::activationDisabled), std::nullopt};
    }
    return m_coordinator.activateWindowAt(point);
}

UnderCursorActivation UnderCursorActivator::activateWindow(const tavlo::WindowHitTestResult &found) {
    if (!m_isActivationEnabled()) {
        return {UnderCursorActivationResult::skipped(Reason::activationDisabled), std::nullopt};
    }
    return m_coordinator.activateWindow(found);
}

} // namespace sorvel
