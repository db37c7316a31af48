/*
 * Gives tests a recogniser whose state they set by hand. A published state replaces `state`, which
 * the getters and `snapshot` read, and then goes to the registered handlers in the order of their
 * registration. `observe` calls its handler once at registration, and the token it returns removes
 * that handler again. Commands only leave counts or logged values for a test to compare.
 */
#pragma once

#include "pellum/gesture_recognizer_controlling.h"
#include "pellum/gesture_recognizer_observing.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace pellum::testing {

// Stands in for the recogniser where only its observable state and its commands matter. State changes reach the
// observers when the test publishes them, synchronously; commands are only counted, never change the state (the
// real recogniser also reports their outcome later, through a notification).
class StubGestureRecognizer final : public GestureRecognizerObserving, public GestureRecognizerControlling {
public:
    // Assigning this directly changes what the getters answer without telling observers; `publish`
    // does both.
    GestureRecognizerState state;

    int startCount = 0;
    int stopCount = 0;
    int toggleCount = 0;
    int retryCount = 0;
    std::vector<bool> registrationModeWrites;

    // Replaces the state and hands it to every observer.
    void publish(const GestureRecognizerState &newState) {
        state = newState;
        // Handlers may add or drop observers while they run, so the loop walks a copy, whose
        // shared pointers keep each handler alive during its call.
        const auto observers = *m_observers;
        for (const auto &[id, handler] : observers) {
            // A handler released by an earlier one in the same round is still in the copy but must
            // not be called.
            if (m_observers->count(id)) {
                (*handler)(state);
            }
        }
    }
    // Keeps the current overlay, so a test can change one half of the state alone.
    void publish(const GestureRecognizerControlState &control) {
        publish(GestureRecognizerState{control, state.overlay});
    }
    void publish(const GestureOverlayState &overlay) { publish(GestureRecognizerState{state.control, overlay}); }

    std::size_t observerCount() const { return m_observers->size(); }

    // GestureRecognizerObserving
    GestureRecognizerState snapshot() const override { return state; }
    [[nodiscard]] GestureObservationToken observe(GestureStateHandler handler) override {
        const auto id = m_nextId++;
        auto shared = std::make_shared<GestureStateHandler>(std::move(handler));
        m_observers->emplace(id, shared);
        (*shared)(state);
        // A weak reference lets a token outlive the stub: its release then finds no map and does
        // nothing.
        std::weak_ptr<Observers> observers = m_observers;
        return GestureObservationToken([observers, id] {
            if (auto alive = observers.lock()) {
                alive->erase(id);
            }
        });
    }

    // GestureRecognizerControlling
    bool isEnabled() const override { return state.control.isEnabled; }
    bool isStarting() const override { return state.control.isStarting; }
    bool isRecording() const override { return state.control.isRecording; }
    bool isRegistrationMode() const override { return state.control.isRegistrationMode; }
    // `isRegistrationMode` keeps its old answer until a test publishes a control state with the
    // new value.
    void setRegistrationMode(bool on) override { registrationModeWrites.push_back(on); }
    QList<GestureDirection> lastRecordedDirections() const override { return state.control.lastRecordedDirections; }
    bool captureUnavailable() const override { return state.control.captureUnavailable; }
    std::optional<GestureRecognitionFailure> lastFailure() const override { return state.control.lastFailure; }
    void start() override { ++startCount; }
    void stop() override { ++stopCount; }
    void toggle() override { ++toggleCount; }
    void retryCaptureNow() override { ++retryCount; }

private:
    using Observers = std::map<std::uint64_t, std::shared_ptr<GestureStateHandler>>;
    std::shared_ptr<Observers> m_observers = std::make_shared<Observers>();
    // Ids are not reused, so releasing a token cannot remove a later observer.
    std::uint64_t m_nextId = 0;
};

} // namespace pellum::testing
