#pragma once

#include "foundation/coalescer.h"
#include "foundation/observation.h"
#include "foundation/scheduler.h"

#include "pellum/gesture_direction_tree.h"
#include "pellum/gesture_event_capturing.h"
#include "pellum/gesture_recognizer_configuration.h"
#include "pellum/gesture_recognizer_controlling.h"
#include "pellum/gesture_recognizer_observing.h"

#include <QUuid>

#include <deque>
#include <memory>
#include <optional>

namespace pellum {

// Builds the matching tree of an application (nothing: no application known) for one session. A null tree counts as
// an empty one.
template <typename ID>
using GestureTreeProvider = std::function<std::shared_ptr<const GestureDirectionTree<ID>>(const BundleIdentifier &)>;

// Turns the right-button strokes of an event source into gesture sessions: it decides synchronously for every event
// whether the desktop event is swallowed, cuts each stroke into directions while it is drawn, walks the tree of the
// application in question, publishes what the overlay draws and reports matches, click replays and releases.
// It also runs the capture lifecycle (start, stop, retries when the event source cannot be created).
//
// Lives on the GUI thread. Everything that depends on time (the automatic start, capture retries, the stroke
// time-out, coalesced snapshot deliveries) runs through the scheduler it is given; tasks it scheduled die with it.
// ID is the type of the tree's values, a gesture's QUuid in the program.
template <typename ID>
class GestureRecognizer final : public GestureRecognizerObserving, public GestureRecognizerControlling {
public:
    using Tree = GestureDirectionTree<ID>;

    GestureRecognizer(foundation::Scheduler &scheduler, std::shared_ptr<GestureEventCapturing> eventCapture,
                      GestureTreeProvider<ID> gestureTreeProvider, GestureRecognizerConfiguration<ID> options);
    ~GestureRecognizer() override;
    GestureRecognizer(const GestureRecognizer &) = delete;
    GestureRecognizer &operator=(const GestureRecognizer &) = delete;

    // GestureRecognizerControlling
    bool isEnabled() const override { return m_isEnabled; }
    bool isStarting() const override { return m_isStarting; }
    bool isRecording() const override { return m_isRecording; }
    bool isRegistrationMode() const override { return m_isRegistrationMode; }
    // When on, strokes are recorded as new patterns instead of being matched. Takes effect with the next event.
    void setRegistrationMode(bool on) override;
    QList<GestureDirection> lastRecordedDirections() const override { return m_lastRecordedDirections; }
    bool captureUnavailable() const override { return m_captureUnavailable; }
    std::optional<GestureRecognitionFailure> lastFailure() const override { return m_lastFailure; }
    void start() override;
    void stop() override;
    void toggle() override;
    void retryCaptureNow() override;

    // Cancels the stroke in progress, asking for a release. The host calls it when stored gestures change.
    void resetActiveSession();
    // Trees are built afresh for every session, so there is nothing to reload.
    void reloadGestureTree() {}

    // GestureRecognizerObserving
    GestureRecognizerState snapshot() const override;
    [[nodiscard]] GestureObservationToken observe(GestureStateHandler handler) override;

private:
    enum class State { idle, starting, ready, retrying };
    enum class CaptureOutcome { started, permissionMissing, sourceFailed };

    // A swallowed press that has not yet moved far enough to become a session.
    struct PendingRightClickStart {
        GesturePoint point;
        BundleIdentifier activeBundleIdentifier;
        bool modifierKeysSatisfied = true;
    };

    // One stroke in progress.
    struct GestureSession {
        QUuid id;
        // Raw samples, oldest first, at most maxPointsCount.
        std::deque<GesturePoint> pointsBuffer;
        // Buffer count when the raw samples were last published, or a segment last began.
        std::int64_t lastPublishedPointsCount = 1;
        // The start point, then one corner per direction.
        QList<GesturePoint> directionPoints;
        QList<GestureDirection> directions;
        // Keeps the session's tree alive while the walk stands on one of its nodes.
        std::shared_ptr<const Tree> tree;
        // The node reached by the directions so far; null once the walk has failed.
        const Tree *currentTree = nullptr;
        std::optional<ID> matchedGestureID;
        // Still followed; false once the walk has failed or the stroke is finished.
        bool isRecording = true;
        bool isOverlayVisible = false;
        // Where a replayed click or a release goes when the stroke did not end normally.
        std::optional<GesturePoint> fallbackLocation;
        GesturePoint startPoint;
        bool modifierKeysSatisfied = true;
        // Drags of this session were swallowed, so its release is swallowed too.
        bool isConsumingMouseSequence = false;
    };

    // Lifecycle and observation.
    void setState(State state);
    void applyState(State state);
    CaptureOutcome attemptCapture();
    void onCaptureStarted();
    void scheduleCaptureRetry();
    void scheduleNextRetryWait();
    bool retryCaptureTick();
    void scheduleSnapshotNotification();
    void deliverSnapshot();
    template <typename T, typename U> void publish(T &field, U &&value);

    // Sessions.
    GestureEventDisposition handleInputEvent(const GestureInputEvent &event);
    bool handleEscapeKey(std::int64_t keyCode);
    GestureEventDisposition handleRightMouseDown(const GesturePoint &point, GestureModifierFlags modifiers,
                                                 const BundleIdentifier &bundleIdentifier);
    GestureEventDisposition handleRightMouseDragged(const GesturePoint &point);
    GestureEventDisposition handleRightMouseUp(const GesturePoint &point);
    void beginSession(const PendingRightClickStart &pending);
    void appendPoint(const GesturePoint &point, bool forcePublish);
    void updateDirections(const GesturePoint &point, const GesturePoint &origin);
    std::optional<GesturePoint> finishSession(const GesturePoint &releasePoint);
    void cancelSession(bool notifyRelease);
    void publishSession(bool includePoints);
    void scheduleSessionTimeout(const QUuid &sessionId);
    BundleIdentifier activeBundleIdentifier(const GesturePoint &point);
    bool checkModifierKeys(GestureModifierFlags modifiers, BundleIdentifier bundleIdentifier);
    bool admitsEventWithoutSession(const BundleIdentifier &bundleIdentifier);
    void recordFailure(GestureRecognitionFailure failure);
    void clearFailure();
    void markOnboardingGesturePerformed();
    static GesturePoint releaseLocation(const GestureSession &session);
    void clearPublishedSession();

    // Published: every write schedules a snapshot delivery.
    bool m_isEnabled = false;
    bool m_isStarting = false;
    bool m_isRecording = false;
    bool m_isOverlayVisible = false;
    QList<GestureDirection> m_gestureDirections;
    QList<GesturePoint> m_normalizedDirectionPoints;
    QList<GesturePoint> m_points;
    QList<GestureDirection> m_lastRecordedDirections;
    std::optional<GestureRecognitionFailure> m_lastFailure;
    bool m_captureUnavailable = false;
    bool m_isRegistrationMode = false;

    foundation::Scheduler &m_scheduler;
    foundation::ObserverList<GestureRecognizerState> m_snapshotObservers;
    foundation::Coalescer m_snapshotNotifier;

    std::int64_t m_maxPointsCount;
    std::function<BundleIdentifier()> m_frontmostBundleIdentifierProvider;
    std::function<BundleIdentifier(const GesturePoint &)> m_bundleIdentifierForGestureStart;
    std::function<void()> m_onOnboardingGesturePerformed;
    std::optional<GestureSession> m_session;
    foundation::ScheduledTask m_autoStartTask;
    foundation::ScheduledTask m_tapRetryTask;
    int m_retryAttempt = 0;
    bool m_enableRequested = false;
    QList<double> m_tapRetryDelays;
    State m_state = State::idle;
    std::shared_ptr<GesturePreferences> m_preferences;
    std::function<bool(const BundleIdentifier &)> m_isGestureEnabledForActiveApp;
    std::function<bool(GestureModifierFlags, const BundleIdentifier &)> m_modifierKeysSatisfiedProvider;
    GestureTreeProvider<ID> m_gestureTreeProvider;
    std::function<void(const GesturePoint &)> m_onRightMouseReleaseRequested;
    std::function<void(const ID &)> m_onGestureMatched;
    std::shared_ptr<GestureEventCapturing> m_eventCapture;
    std::shared_ptr<GestureOverlayManaging> m_overlayCoordinator;
    AccessibilityPermission m_accessibilityPermission;
    std::shared_ptr<GestureDirectionNormalizing> m_directionNormalizer;
    std::function<void(const GesturePoint &)> m_onContextMenuRequested;
    foundation::ScheduledTask m_sessionTimeoutTask;
    std::optional<PendingRightClickStart> m_pendingRightClickStart;
    // The event handler handed to the event source checks this before reaching the recogniser.
    std::shared_ptr<char> m_lifetime = std::make_shared<char>();
};

// The program's recogniser is compiled once, into the library.
extern template class GestureRecognizer<QUuid>;

} // namespace pellum

#include "pellum/gesture_recognizer_lifecycle_impl.h"
#include "pellum/gesture_recognizer_session_impl.h"
