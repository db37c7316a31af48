#include "pellum/gesture_recognizer_box.h"

#include <QPointer>

namespace pellum {

GestureRecognizerBox::GestureRecognizerBox(std::shared_ptr<GestureRecognizerControlling> control,
                                           std::shared_ptr<GestureRecognizerObserving> observing, QObject *parent)
    : QObject(parent), m_snapshot(observing->snapshot().control), m_control(std::move(control)),
      m_observing(std::move(observing)) {
    // The recogniser answers at once with the state just copied, which the guarded store takes silently.
    QPointer<GestureRecognizerBox> self(this);
    m_observation = m_observing->observeControl([self](const GestureRecognizerControlState &state) {
        if (self) {
            self->store(state);
        }
    });
}

// The token ends the subscription before the recogniser reference goes: members go in reverse order.
GestureRecognizerBox::~GestureRecognizerBox() = default;

void GestureRecognizerBox::store(const GestureRecognizerControlState &state) {
    const bool changed = !(state == m_snapshot);
    m_snapshot = state;
    if (changed) {
        Q_EMIT stateChanged();
    }
}

void GestureRecognizerBox::setRegistrationMode(bool on) {
    m_control->setRegistrationMode(on);
    auto copy = m_snapshot;
    copy.isRegistrationMode = on;
    store(copy);
}

void GestureRecognizerBox::start() {
    m_control->start();
}

void GestureRecognizerBox::stop() {
    m_control->stop();
}

void GestureRecognizerBox::toggle() {
    m_control->toggle();
}

void GestureRecognizerBox::retryCaptureNow() {
    m_control->retryCaptureNow();
}

} // namespace pellum
