#pragma once

// Event handling and gesture sessions of GestureRecognizer. Included by gesture_recognizer.h; not meant to be
// included on its own.

#include "pellum/direction_calculator.h"
#include "pellum/key_code.h"

#include <algorithm>
#include <cmath>

namespace pellum {

namespace detail {

// Movement thresholds compare this distance, strictly.
inline double chebyshevDistance(const GesturePoint &from, const GesturePoint &to) {
    return std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
}

} // namespace detail

template <typename ID> GestureEventDisposition GestureRecognizer<ID>::handleInputEvent(const GestureInputEvent &event) {
    // While recognition is off every event, Escape included, reaches the desktop untouched.
    if (!m_isEnabled) {
        return GestureEventDisposition::passThrough;
    }
    using Tag = GestureInputEvent::Kind::Tag;
    const auto tag = event.kind.tag();
    if (tag == Tag::keyDown) {
        return handleEscapeKey(event.kind.keyCode()) ? GestureEventDisposition::consume
                                                     : GestureEventDisposition::passThrough;
    }
    // The application a press belongs to is looked up once: it may take a hit test over the window list.
    std::optional<BundleIdentifier> pressedOver;
    if (!m_session) {
        if (tag == Tag::rightMouseDown) {
            pressedOver = activeBundleIdentifier(event.location);
            if (!admitsEventWithoutSession(*pressedOver)) {
                return GestureEventDisposition::passThrough;
            }
        } else if (!m_pendingRightClickStart) {
            if (!admitsEventWithoutSession(m_frontmostBundleIdentifierProvider())) {
                return GestureEventDisposition::passThrough;
            }
        }
        // A drag or release that follows a swallowed press belongs to that press, which was admitted for the
        // application it was made over. Testing it again against the frontmost application could pass the release
        // on after its press was swallowed, and the click would be lost.
    }
    switch (tag) {
    case Tag::rightMouseDown:
        return handleRightMouseDown(event.location, event.modifiers,
                                    pressedOver ? *pressedOver : activeBundleIdentifier(event.location));
    case Tag::rightMouseDragged:
        return handleRightMouseDragged(event.location);
    case Tag::rightMouseUp:
        return handleRightMouseUp(event.location);
    case Tag::keyDown:
        break;
    }
    return GestureEventDisposition::passThrough;
}

template <typename ID> bool GestureRecognizer<ID>::admitsEventWithoutSession(const BundleIdentifier &bundleIdentifier) {
    if (!m_isGestureEnabledForActiveApp(bundleIdentifier)) {
        recordFailure(GestureRecognitionFailure::appDisabled);
        return false;
    }
    if (m_lastFailure == GestureRecognitionFailure::appDisabled) {
        clearFailure();
    }
    return true;
}

template <typename ID> bool GestureRecognizer<ID>::handleEscapeKey(std::int64_t keyCode) {
    if (keyCode != KeyCode::escape || !m_session || !(m_session->isRecording || m_session->isOverlayVisible)) {
        return false;
    }
    cancelSession(true);
    clearFailure();
    return true;
}

template <typename ID>
GestureEventDisposition GestureRecognizer<ID>::handleRightMouseDown(const GesturePoint &point,
                                                                    GestureModifierFlags modifiers,
                                                                    const BundleIdentifier &bundleIdentifier) {
    const bool satisfied = checkModifierKeys(modifiers, bundleIdentifier);
    if (!m_isRegistrationMode && !satisfied) {
        cancelSession(false);
        return GestureEventDisposition::passThrough;
    }
    // The press is swallowed; a release without enough movement gives it back as a click.
    m_pendingRightClickStart = PendingRightClickStart{point, bundleIdentifier, true};
    return GestureEventDisposition::consume;
}

template <typename ID>
GestureEventDisposition GestureRecognizer<ID>::handleRightMouseDragged(const GesturePoint &point) {
    if (!m_session) {
        if (!m_pendingRightClickStart) {
            return GestureEventDisposition::passThrough;
        }
        const double threshold = m_isRegistrationMode ? m_preferences->minMovementThreshold()
                                                      : std::max(m_preferences->minMovementThreshold(),
                                                                 m_preferences->directionChangeThreshold());
        if (detail::chebyshevDistance(m_pendingRightClickStart->point, point) <= threshold) {
            return GestureEventDisposition::consume;
        }
        beginSession(*m_pendingRightClickStart);
        m_pendingRightClickStart.reset();
    }
    appendPoint(point, false);
    if (!m_session) {
        return GestureEventDisposition::passThrough;
    }
    auto &session = *m_session;
    if (session.isOverlayVisible || !session.directions.isEmpty()) {
        session.isConsumingMouseSequence = true;
        return GestureEventDisposition::consume;
    }
    return m_pendingRightClickStart ? GestureEventDisposition::consume : GestureEventDisposition::passThrough;
}

template <typename ID> void GestureRecognizer<ID>::beginSession(const PendingRightClickStart &pending) {
    publish(m_lastRecordedDirections, QList<GestureDirection>());
    GestureSession session;
    session.id = QUuid::createUuid();
    session.pointsBuffer.push_back(pending.point);
    session.lastPublishedPointsCount = 1;
    session.directionPoints = {pending.point};
    session.tree = m_gestureTreeProvider(pending.activeBundleIdentifier);
    session.currentTree = session.tree.get();
    session.startPoint = pending.point;
    session.modifierKeysSatisfied = pending.modifierKeysSatisfied;
    m_session = std::move(session);
    publishSession(true);
    scheduleSessionTimeout(m_session->id);
}

template <typename ID> void GestureRecognizer<ID>::appendPoint(const GesturePoint &point, bool forcePublish) {
    auto &session = *m_session;
    if (!session.isRecording) {
        // The walk has failed: only remember where the stroke went, for the click replay.
        session.fallbackLocation = point;
        return;
    }
    // Read without detaching: the corner list is shared with the published state, and a copy is made only when the
    // corner moves.
    const GesturePoint segmentOrigin = session.directionPoints.constLast();

    auto &buffer = session.pointsBuffer;
    buffer.push_back(point);
    const auto count = static_cast<std::int64_t>(buffer.size());
    if (count > m_maxPointsCount) {
        const auto removed = count - m_maxPointsCount;
        buffer.erase(buffer.begin(), buffer.begin() + removed);
        session.lastPublishedPointsCount = std::max<std::int64_t>(0, session.lastPublishedPointsCount - removed);
    }
    const auto bufferCount = static_cast<std::int64_t>(buffer.size());
    const bool includePoints = forcePublish || bufferCount - session.lastPublishedPointsCount >= 10;
    if (includePoints) {
        session.lastPublishedPointsCount = bufferCount;
    }

    if (!session.isOverlayVisible &&
        detail::chebyshevDistance(buffer.front(), point) > m_preferences->minMovementThreshold()) {
        session.isOverlayVisible = true;
    }
    updateDirections(point, segmentOrigin);
    session.matchedGestureID = session.currentTree ? session.currentTree->matchedValue() : std::nullopt;
    publishSession(includePoints);
}

template <typename ID>
void GestureRecognizer<ID>::updateDirections(const GesturePoint &point, const GesturePoint &origin) {
    auto &session = *m_session;
    const auto direction = DirectionCalculator::calculateDirection(origin, point);
    if (!session.directions.isEmpty() && session.directions.constLast() == direction) {
        // Keeping its direction, the segment's corner follows the pointer.
        session.directionPoints.last() = point;
        return;
    }
    if (detail::chebyshevDistance(origin, point) <= m_preferences->directionChangeThreshold()) {
        return;
    }
    if (m_isRegistrationMode) {
        session.directions.append(direction);
    } else {
        const Tree *next = session.currentTree ? session.currentTree->next(direction) : nullptr;
        if (!next) {
            session.isRecording = false;
            session.isOverlayVisible = false;
            session.currentTree = nullptr;
            session.matchedGestureID.reset();
            if (!session.fallbackLocation) {
                session.fallbackLocation = session.startPoint;
            }
            return;
        }
        session.currentTree = next;
        session.directions.append(direction);
    }
    session.directionPoints.append(point);
    // The next publication of raw samples comes ten samples after the corner.
    session.lastPublishedPointsCount = static_cast<std::int64_t>(session.pointsBuffer.size());
}

template <typename ID> void GestureRecognizer<ID>::publishSession(bool includePoints) {
    const auto &session = *m_session;
    if (includePoints || m_points.isEmpty()) {
        publish(m_points, QList<GesturePoint>(session.pointsBuffer.begin(), session.pointsBuffer.end()));
    }
    publish(m_normalizedDirectionPoints,
            m_directionNormalizer->normalizedDirectionPoints(session.directions, session.directionPoints, m_points));
    publish(m_gestureDirections, session.directions);
    publish(m_isOverlayVisible, session.isOverlayVisible);
    publish(m_isRecording, session.isRecording);
}

template <typename ID> GestureEventDisposition GestureRecognizer<ID>::handleRightMouseUp(const GesturePoint &point) {
    if (!m_session) {
        if (!m_pendingRightClickStart) {
            return GestureEventDisposition::passThrough;
        }
        // A press without enough movement: the host replays the click where the button went down.
        const auto pressPoint = m_pendingRightClickStart->point;
        m_pendingRightClickStart.reset();
        m_onContextMenuRequested(pressPoint);
        return GestureEventDisposition::consume;
    }
    if (!m_session->isConsumingMouseSequence) {
        cancelSession(false);
        return GestureEventDisposition::passThrough;
    }
    if (const auto replayAt = finishSession(point)) {
        m_onContextMenuRequested(*replayAt);
    } else {
        m_onRightMouseReleaseRequested(point);
    }
    return GestureEventDisposition::consume;
}

// Answers where to replay a click, or nothing when the caller is to request a release at the release point.
template <typename ID>
std::optional<GesturePoint> GestureRecognizer<ID>::finishSession(const GesturePoint &releasePoint) {
    if (!m_session->isOverlayVisible && !m_session->isRecording) {
        // The walk failed and nothing is drawn: give the click back where the stroke last was.
        const auto location = m_session->fallbackLocation.value_or(m_session->startPoint);
        cancelSession(false);
        return location;
    }
    appendPoint(releasePoint, true);

    // The session is finished before the host hears of it, so a host that stops or resets the recogniser from a
    // callback finds nothing left to cancel or release.
    auto &session = *m_session;
    session.isRecording = false;
    const bool drew = session.isOverlayVisible || !session.directions.isEmpty();
    const bool releaseOnly = drew && session.modifierKeysSatisfied;
    const auto matched = session.matchedGestureID;
    const auto directions = session.directions;
    const auto replayAt = session.fallbackLocation.value_or(session.startPoint);

    if (drew) {
        markOnboardingGesturePerformed();
    }
    if (matched) {
        m_onGestureMatched(*matched);
    }
    publish(m_lastRecordedDirections, directions);
    if (m_session) {
        publishSession(false);
    }
    cancelSession(false);
    if (releaseOnly) {
        return std::nullopt;
    }
    return replayAt;
}

template <typename ID> void GestureRecognizer<ID>::markOnboardingGesturePerformed() {
    if (m_preferences->onboardingGesturePerformed()) {
        return;
    }
    m_preferences->setOnboardingGesturePerformed(true);
    m_onOnboardingGesturePerformed();
}

template <typename ID> void GestureRecognizer<ID>::cancelSession(bool notifyRelease) {
    std::optional<GesturePoint> release;
    if (notifyRelease && m_session && m_session->isRecording) {
        release = releaseLocation(*m_session);
    }
    // Cleared before the host hears of it, so a callback that reaches the recogniser again finds a resting state.
    m_pendingRightClickStart.reset();
    m_session.reset();
    clearPublishedSession();
    m_sessionTimeoutTask.cancel();
    if (release) {
        m_onRightMouseReleaseRequested(*release);
    }
}

template <typename ID> GesturePoint GestureRecognizer<ID>::releaseLocation(const GestureSession &session) {
    if (session.fallbackLocation) {
        return *session.fallbackLocation;
    }
    if (!session.pointsBuffer.empty()) {
        return session.pointsBuffer.back();
    }
    return session.startPoint;
}

template <typename ID> void GestureRecognizer<ID>::clearPublishedSession() {
    publish(m_points, QList<GesturePoint>());
    publish(m_gestureDirections, QList<GestureDirection>());
    publish(m_normalizedDirectionPoints, QList<GesturePoint>());
    publish(m_isOverlayVisible, false);
    publish(m_isRecording, false);
}

template <typename ID> void GestureRecognizer<ID>::resetActiveSession() {
    cancelSession(true);
}

template <typename ID> void GestureRecognizer<ID>::scheduleSessionTimeout(const QUuid &sessionId) {
    const auto limit = m_preferences->maxGestureDuration();
    if (!limit || !(*limit > 0)) {
        return;
    }
    m_sessionTimeoutTask = m_scheduler.schedule(detail::secondsToDuration(*limit), [this, sessionId] {
        if (m_session && m_session->id == sessionId) {
            recordFailure(GestureRecognitionFailure::gestureTimedOut);
            cancelSession(true);
        }
    });
}

template <typename ID> BundleIdentifier GestureRecognizer<ID>::activeBundleIdentifier(const GesturePoint &point) {
    if (m_preferences->activateAppUnderCursorOnRightClick()) {
        if (auto underPointer = m_bundleIdentifierForGestureStart(point)) {
            return underPointer;
        }
    }
    return m_frontmostBundleIdentifierProvider();
}

template <typename ID>
bool GestureRecognizer<ID>::checkModifierKeys(GestureModifierFlags modifiers, BundleIdentifier bundleIdentifier) {
    if (!bundleIdentifier) {
        bundleIdentifier = m_frontmostBundleIdentifierProvider();
    }
    const bool satisfied = m_modifierKeysSatisfiedProvider(modifiers, bundleIdentifier);
    if (satisfied) {
        clearFailure();
    } else {
        recordFailure(GestureRecognitionFailure::missingModifiers);
    }
    return satisfied;
}

template <typename ID> void GestureRecognizer<ID>::recordFailure(GestureRecognitionFailure failure) {
    if (m_lastFailure == failure) {
        return;
    }
    publish(m_lastFailure, failure);
}

template <typename ID> void GestureRecognizer<ID>::clearFailure() {
    // Every press clears the failure: a delivery for a failure that was not there would wake the event loop once
    // more per stroke, for nothing an observer could show.
    if (!m_lastFailure) {
        return;
    }
    publish(m_lastFailure, std::nullopt);
}

} // namespace pellum
