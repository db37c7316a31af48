/*
 * Funnels cancelling, destruction and replacement of a token into cancel(), which empties the
 * token and passes its function to runOnGuiThread().
 */
#include "pellum/gesture_observation_token.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

namespace pellum {

namespace {

void runOnGuiThread(std::function<void()> function) {
    auto *application = QCoreApplication::instance();
    // Without an application there is no event loop to queue on, so the function runs on the
    // calling thread.
    if (!application || QThread::currentThread() == application->thread()) {
        function();
        return;
    }
    QMetaObject::invokeMethod(application, std::move(function), Qt::QueuedConnection);
}

} // namespace

GestureObservationToken::GestureObservationToken(std::function<void()> cancel) : m_cancelClosure(std::move(cancel)) {}

// A moved-from std::function has an unspecified value; the explicit nullptr keeps `other` from
// cancelling as well.
GestureObservationToken::GestureObservationToken(GestureObservationToken &&other) noexcept
    : m_cancelClosure(std::exchange(other.m_cancelClosure, nullptr)) {}

GestureObservationToken &GestureObservationToken::operator=(GestureObservationToken &&other) noexcept {
    if (this != &other) {
        // The observation held so far ends before the new one is taken over.
        cancel();
        m_cancelClosure = std::exchange(other.m_cancelClosure, nullptr);
    }
    return *this;
}

GestureObservationToken::~GestureObservationToken() {
    cancel();
}

void GestureObservationToken::cancel() {
    // Cleared before it runs, so a cancel function that reaches this token again finds nothing to do.
    if (auto closure = std::exchange(m_cancelClosure, nullptr)) {
        runOnGuiThread(std::move(closure));
    }
}

} // namespace pellum
