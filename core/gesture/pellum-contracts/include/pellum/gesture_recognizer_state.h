#pragma once

#include "pellum/gesture_direction.h"
#include "pellum/gesture_point.h"
#include "pellum/gesture_recognition_failure.h"

#include <QList>

#include <optional>

namespace pellum {

// The control half of a snapshot: what menus and services show.
struct GestureRecognizerControlState {
    // Recognition is on: the event source runs and the recogniser handles events.
    bool isEnabled = false;
    // A start was asked for and has not yet succeeded or failed.
    bool isStarting = false;
    bool isReady = false;
    // A stroke is in progress and still followed (walked through the tree, or recorded in registration mode).
    bool isRecording = false;
    // Strokes are recorded as new patterns instead of being matched.
    bool isRegistrationMode = false;
    // The directions of the last finished stroke (in registration mode: the recorded pattern); empty while a stroke
    // is in progress and after a stroke that no pattern continued.
    QList<GestureDirection> lastRecordedDirections;
    // The event source failed to start and capture is being retried.
    bool captureUnavailable = false;
    std::optional<GestureRecognitionFailure> lastFailure;

    friend bool operator==(const GestureRecognizerControlState &, const GestureRecognizerControlState &) = default;
};

// The overlay half of a snapshot: what the stroke overlay draws.
struct GestureOverlayState {
    bool isOverlayVisible = false;
    // The raw samples of the stroke as last published.
    QList<GesturePoint> points;
    QList<GestureDirection> gestureDirections;
    // The stroke's corners: one more than `gestureDirections` while a stroke is published, empty otherwise.
    QList<GesturePoint> normalizedDirectionPoints;

    friend bool operator==(const GestureOverlayState &, const GestureOverlayState &) = default;
};

struct GestureRecognizerState {
    GestureRecognizerControlState control;
    GestureOverlayState overlay;

    friend bool operator==(const GestureRecognizerState &, const GestureRecognizerState &) = default;
};

} // namespace pellum
