#pragma once

#include "pellum/gesture_observation_token.h"
#include "pellum/gesture_recognizer_controlling.h"
#include "pellum/gesture_recognizer_observing.h"
#include "pellum/gesture_recognizer_state.h"

#include <QObject>

#include <concepts>
#include <memory>

namespace pellum {

// The observable face of the recogniser that menus and screens bind to without knowing its concrete type. It keeps a
// copy of the recogniser's control state, announces each real change of it once with stateChanged(), and forwards
// the control commands. A box can stand wherever a GestureRecognizerControlling is expected.
//
// The recogniser notifies its observers of every published change, including the many that only move the stroke
// while it is drawn; the box compares before it announces, so views bound to it redraw only when what they show
// changed. GUI thread only.
class GestureRecognizerBox final : public QObject, public GestureRecognizerControlling {
    Q_OBJECT

public:
    // Holds the recogniser strongly; the recogniser holds only a handler that does nothing once the box is gone.
    template <typename Recognizer>
    requires std::derived_from<Recognizer, GestureRecognizerControlling> &&
        std::derived_from<Recognizer, GestureRecognizerObserving>
    explicit GestureRecognizerBox(std::shared_ptr<Recognizer> recognizer, QObject *parent = nullptr)
        : GestureRecognizerBox(std::static_pointer_cast<GestureRecognizerControlling>(recognizer),
                               std::static_pointer_cast<GestureRecognizerObserving>(recognizer), parent) {}
    ~GestureRecognizerBox() override;

    bool isEnabled() const override { return m_snapshot.isEnabled; }
    bool isStarting() const override { return m_snapshot.isStarting; }
    bool isRecording() const override { return m_snapshot.isRecording; }
    bool isRegistrationMode() const override { return m_snapshot.isRegistrationMode; }
    // Forwards to the recogniser and shows the new mode at once, before the recogniser's own notification arrives.
    void setRegistrationMode(bool on) override;
    QList<GestureDirection> lastRecordedDirections() const override { return m_snapshot.lastRecordedDirections; }
    bool captureUnavailable() const override { return m_snapshot.captureUnavailable; }
    std::optional<GestureRecognitionFailure> lastFailure() const override { return m_snapshot.lastFailure; }

    // Forwarded as they are; the box changes only when the recogniser publishes the outcome.
    void start() override;
    void stop() override;
    void toggle() override;
    void retryCaptureNow() override;

Q_SIGNALS:
    // The copy of the control state changed; read the new values from the getters.
    void stateChanged();

private:
    GestureRecognizerBox(std::shared_ptr<GestureRecognizerControlling> control,
                         std::shared_ptr<GestureRecognizerObserving> observing, QObject *parent);
    void store(const GestureRecognizerControlState &state);

    GestureRecognizerControlState m_snapshot;
    std::shared_ptr<GestureRecognizerControlling> m_control;
    std::shared_ptr<GestureRecognizerObserving> m_observing;
    GestureObservationToken m_observation;
};

} // namespace pellum
