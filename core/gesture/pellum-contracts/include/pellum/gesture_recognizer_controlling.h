#pragma once

#include "pellum/gesture_direction.h"
#include "pellum/gesture_recognition_failure.h"

#include <QList>

#include <optional>

namespace pellum {

// What services and menus use to steer the recogniser. Used on the GUI thread only.
class GestureRecognizerControlling {
public:
    virtual ~GestureRecognizerControlling() = default;

    virtual bool isEnabled() const = 0;
    virtual bool isStarting() const = 0;
    virtual bool isRecording() const = 0;
    virtual bool isRegistrationMode() const = 0;
    virtual void setRegistrationMode(bool on) = 0;
    virtual QList<GestureDirection> lastRecordedDirections() const = 0;
    virtual bool captureUnavailable() const = 0;
    virtual std::optional<GestureRecognitionFailure> lastFailure() const = 0;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void toggle() = 0;
    virtual void retryCaptureNow() = 0;
};

} // namespace pellum
