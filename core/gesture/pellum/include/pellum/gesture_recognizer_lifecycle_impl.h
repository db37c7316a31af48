#pragma once

// Construction, the capture state machine and snapshot observation of GestureRecognizer. Included by
// gesture_recognizer.h; not meant to be included on its own.

#include "pellum/no_op_overlay_coordinator.h"

#include <algorithm>
#include <chrono>

namespace pellum {

namespace detail {

// Seconds as the scheduler's duration; negative or not a number means now, and absurd values are capped rather
// than overflowing.
inline foundation::Duration secondsToDuration(double seconds) {
    if (!(seconds > 0)) {
        return foundation::Duration::zero();
    }
    constexpr double longestWait = 100.0 * 365 * 24 * 3600;
    const double clamped = std::min(seconds, longestWait);
    return std::chrono::duration_cast<foundation::Duration>(std::chrono::duration<double>(clamped));
}

template <typename Function, typename Fallback> Function orFallback(Function function, Fallback fallback) {
    return function ? std::move(function) : Function(std::move(fallback));
}

} // namespace detail

template <typename ID>
GestureRecognizer<ID>::GestureRecognizer(foundation::Scheduler &scheduler,
                                         std::shared_ptr<GestureEventCapturing> eventCapture,
                                         GestureTreeProvider<ID> gestureTreeProvider,
                                         GestureRecognizerConfiguration<ID> options)
    // Observers hear of a turn's changes after everything else the turn started: the gesture a release matched
    // runs, and its key goes out, before the overlay and the menus follow the stroke's end.
    : m_scheduler(scheduler),
      m_snapshotNotifier(
          scheduler, [this] { deliverSnapshot(); }, foundation::Coalescer::Delivery::lastInTurn),
      m_maxPointsCount(std::max<std::int64_t>(1, options.tuning.maxPointsCount)),
      m_tapRetryDelays(options.tuning.tapRetryDelays), m_preferences(options.preferences),
      m_gestureTreeProvider(std::move(gestureTreeProvider)), m_eventCapture(std::move(eventCapture)),
      m_overlayCoordinator(options.overlayCoordinator), m_directionNormalizer(options.directionNormalizer) {
    // A configuration may carry empty functions; each falls back to the harmless default of its kind.
    auto &environment = options.environment;
    m_frontmostBundleIdentifierProvider =
        detail::orFallback(std::move(environment.frontmostBundleIdentifierProvider), [] { return BundleIdentifier(); });
    m_bundleIdentifierForGestureStart = detail::orFallback(std::move(environment.bundleIdentifierForGestureStart),
                                                           [](const GesturePoint &) { return BundleIdentifier(); });
    // Without a way to ask, the permission counts as missing: capture never starts unchecked.
    m_accessibilityPermission.isGranted =
        detail::orFallback(std::move(environment.accessibilityPermission.isGranted), [] { return false; });
    m_accessibilityPermission.requestIfNeeded =
        detail::orFallback(std::move(environment.accessibilityPermission.requestIfNeeded), [] { return false; });
    m_isGestureEnabledForActiveApp = detail::orFallback(std::move(options.policy.isGestureEnabledForActiveApp),
                                                        [](const BundleIdentifier &) { return true; });
    m_modifierKeysSatisfiedProvider =
        detail::orFallback(std::move(options.policy.modifierKeysSatisfied),
                           [](GestureModifierFlags, const BundleIdentifier &) { return true; });
    auto &callbacks = options.callbacks;
    m_onContextMenuRequested =
        detail::orFallback(std::move(callbacks.onContextMenuRequested), [](const GesturePoint &) {});
    m_onRightMouseReleaseRequested =
        detail::orFallback(std::move(callbacks.onRightMouseReleaseRequested), [](const GesturePoint &) {});
    m_onGestureMatched = detail::orFallback(std::move(callbacks.onGestureMatched), [](const ID &) {});
    m_onOnboardingGesturePerformed = detail::orFallback(std::move(callbacks.onOnboardingGesturePerformed), [] {});
    if (!m_overlayCoordinator) {
        m_overlayCoordinator = std::make_shared<NoOpOverlayCoordinator>();
    }
    if (!m_directionNormalizer) {
        m_directionNormalizer = std::make_shared<DefaultGestureDirectionNormalizer>();
    }
    if (!m_gestureTreeProvider) {
        m_gestureTreeProvider = [](const BundleIdentifier &) { return std::make_shared<const Tree>(); };
    }
    if (!m_preferences) {
        m_preferences = std::make_shared<StaticGesturePreferences>();
    }

    if (m_preferences->gestureEnabled() && options.autoStartEnabled) {
        setState(State::starting);
        m_autoStartTask = m_scheduler.post([this] { start(); });
    }
}

template <typename ID> GestureRecognizer<ID>::~GestureRecognizer() {
    m_autoStartTask.cancel();
    m_tapRetryTask.cancel();
    m_sessionTimeoutTask.cancel();
    m_lifetime.reset();
    if (m_eventCapture) {
        m_eventCapture->stopCapture();
    }
    m_overlayCoordinator->detach();
}

template <typename ID> template <typename T, typename U> void GestureRecognizer<ID>::publish(T &field, U &&value) {
    field = std::forward<U>(value);
    scheduleSnapshotNotification();
}

template <typename ID> void GestureRecognizer<ID>::setState(State state) {
    m_state = state;
    applyState(state);
}

// Runs on every assignment, also of the state already held. The stored preference is not touched here: it records
// the user's choice (written by start() and stop()), not whether capture runs at the moment, so a refused
// permission or a busy right button at one start never switches recognition off for the next.
template <typename ID> void GestureRecognizer<ID>::applyState(State state) {
    publish(m_isEnabled, state == State::ready);
    publish(m_isStarting, state == State::starting);
    publish(m_captureUnavailable, state == State::retrying);
}

template <typename ID> typename GestureRecognizer<ID>::CaptureOutcome GestureRecognizer<ID>::attemptCapture() {
    if (!m_accessibilityPermission.isGranted()) {
        return CaptureOutcome::permissionMissing;
    }
    if (!m_eventCapture) {
        return CaptureOutcome::sourceFailed;
    }
    const std::weak_ptr<char> alive = m_lifetime;
    const bool started = m_eventCapture->startCapture([this, alive](const GestureInputEvent &event) {
        return alive.expired() ? GestureEventDisposition::passThrough : handleInputEvent(event);
    });
    return started ? CaptureOutcome::started : CaptureOutcome::sourceFailed;
}

template <typename ID> void GestureRecognizer<ID>::onCaptureStarted() {
    clearFailure();
    m_overlayCoordinator->attach(*this);
    setState(State::ready);
}

template <typename ID> void GestureRecognizer<ID>::start() {
    if (m_state == State::ready) {
        return;
    }
    m_enableRequested = true;
    m_preferences->setGestureEnabled(true);
    m_autoStartTask.cancel();
    m_tapRetryTask.cancel();
    setState(State::starting);
    switch (attemptCapture()) {
    case CaptureOutcome::started:
        onCaptureStarted();
        break;
    case CaptureOutcome::permissionMissing:
        // Nothing retries: the host starts again once the permission is granted.
        m_enableRequested = false;
        setState(State::idle);
        break;
    case CaptureOutcome::sourceFailed:
        setState(State::retrying);
        m_overlayCoordinator->detach();
        recordFailure(GestureRecognitionFailure::captureUnavailable);
        scheduleCaptureRetry();
        break;
    }
}

template <typename ID> void GestureRecognizer<ID>::scheduleCaptureRetry() {
    m_tapRetryTask.cancel();
    if (!m_enableRequested || m_tapRetryDelays.isEmpty()) {
        return;
    }
    setState(State::retrying);
    m_retryAttempt = 0;
    scheduleNextRetryWait();
}

// The delays are used in order and the last one repeats for every further attempt.
template <typename ID> void GestureRecognizer<ID>::scheduleNextRetryWait() {
    const auto position = std::min<qsizetype>(m_retryAttempt, m_tapRetryDelays.size() - 1);
    ++m_retryAttempt;
    m_tapRetryTask = m_scheduler.schedule(detail::secondsToDuration(m_tapRetryDelays[position]), [this] {
        if (retryCaptureTick()) {
            scheduleNextRetryWait();
        }
    });
}

// One retry; answers whether to keep retrying.
template <typename ID> bool GestureRecognizer<ID>::retryCaptureTick() {
    if (!m_enableRequested || m_isEnabled) {
        publish(m_captureUnavailable, false);
        publish(m_lastFailure, std::nullopt);
        m_tapRetryTask = {};
        publish(m_isStarting, false);
        return false;
    }
    switch (attemptCapture()) {
    case CaptureOutcome::started:
        onCaptureStarted();
        m_tapRetryTask = {};
        return false;
    case CaptureOutcome::permissionMissing:
        m_enableRequested = false;
        publish(m_lastFailure, std::nullopt);
        m_tapRetryTask = {};
        setState(State::idle);
        return false;
    case CaptureOutcome::sourceFailed:
        m_overlayCoordinator->detach();
        setState(State::retrying);
        recordFailure(GestureRecognitionFailure::captureUnavailable);
        return true;
    }
    return false;
}

template <typename ID> void GestureRecognizer<ID>::stop() {
    if (m_state == State::idle && !m_enableRequested) {
        return;
    }
    m_enableRequested = false;
    m_preferences->setGestureEnabled(false);
    setState(State::idle);
    // A start still queued from construction must not undo this stop.
    m_autoStartTask.cancel();
    m_tapRetryTask.cancel();
    if (m_eventCapture) {
        m_eventCapture->stopCapture();
    }
    m_overlayCoordinator->detach();
    cancelSession(true);
    publish(m_lastFailure, std::nullopt);
}

template <typename ID> void GestureRecognizer<ID>::toggle() {
    if (m_isEnabled) {
        stop();
    } else {
        start();
    }
}

template <typename ID> void GestureRecognizer<ID>::retryCaptureNow() {
    if (m_isEnabled) {
        return;
    }
    m_accessibilityPermission.requestIfNeeded();
    start();
}

template <typename ID> void GestureRecognizer<ID>::setRegistrationMode(bool on) {
    publish(m_isRegistrationMode, on);
}

template <typename ID> GestureRecognizerState GestureRecognizer<ID>::snapshot() const {
    return GestureRecognizerState{
        GestureRecognizerControlState{m_isEnabled, m_isStarting, m_state == State::ready, m_isRecording,
                                      m_isRegistrationMode, m_lastRecordedDirections, m_captureUnavailable,
                                      m_lastFailure},
        GestureOverlayState{m_isOverlayVisible, m_points, m_gestureDirections, m_normalizedDirectionPoints},
    };
}

template <typename ID> GestureObservationToken GestureRecognizer<ID>::observe(GestureStateHandler handler) {
    auto subscription = std::make_shared<foundation::ObservationToken>(m_snapshotObservers.observe(handler));
    handler(snapshot());
    // The subscription outlives the recogniser harmlessly: it only holds the observer list weakly.
    return GestureObservationToken([subscription] { subscription->cancel(); });
}

// Many writes in one turn of the event loop reach observers as one snapshot on the next turn. A write made while a
// delivery runs (by an observer, say) schedules a delivery of its own, so observers always end on the latest state.
template <typename ID> void GestureRecognizer<ID>::scheduleSnapshotNotification() {
    if (m_snapshotObservers.isEmpty()) {
        return;
    }
    m_snapshotNotifier.request();
}

template <typename ID> void GestureRecognizer<ID>::deliverSnapshot() {
    if (m_snapshotObservers.isEmpty()) {
        return;
    }
    m_snapshotObservers.notify(snapshot());
}

} // namespace pellum
