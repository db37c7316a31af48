/*
 * Takes the place of the gesture recogniser in tests that only need its controls. State lives in
 * public fields that the test reads and writes directly; start(), stop() and toggle() change
 * enabled at once, with no starting phase in between, and queries without a field give fixed
 * answers.
 */
#pragma once

#include "pellum/gesture_recognizer_controlling.h"

namespace sorvel::shell::testing {

// A recogniser's controls whose state the test sets; toggles and retries are counted and applied at once.
class FakeRecognizerControl final : public pellum::GestureRecognizerControlling {
public:
    bool isEnabled() const override { return enabled; }
    bool isStarting() const override { return false; }
    bool isRecording() const override { return false; }
    bool isRegistrationMode() const override { return false; }
    void setRegistrationMode(bool) override {}
    QList<pellum::GestureDirection> lastRecordedDirections() const override { return {}; }
    bool captureUnavailable() const override { return unavailable; }
    std::optional<pellum::GestureRecognitionFailure> lastFailure() const override { return failure; }
    void start() override { enabled = true; }
    void stop() override { enabled = false; }
    // Only toggle() is counted; start() and stop() change enabled without a trace in toggles.
    void toggle() override {
        ++toggles;
        enabled = !enabled;
    }
    void retryCaptureNow() override { ++retries; }

    bool enabled = false;
    bool unavailable = false;
    std::optional<pellum::GestureRecognitionFailure> failure;
    int toggles = 0;
    int retries = 0;
};

} // namespace sorvel::shell::testing
