#include "pipeline/matched_gesture_dispatch.h"

#include <utility>

namespace sorvel {

MatchedGestureDispatch::MatchedGestureDispatch(foundation::Scheduler &scheduler,
                                               std::shared_ptr<UnderCursorActivator> activator,
                                               std::function<std::optional<quint32>()> activeWindow, Run run)
    : m_scheduler(scheduler), m_activator(std::move(activator)), m_activeWindow(std::move(activeWindow)),
      m_run(std::move(run)) {}

void MatchedGestureDispatch::matched(const QUuid &id) {
    // A gesture still waiting for its window gives way to the newer one: its moment has passed.
    m_waiting.reset();
    m_task.cancel();
    const auto press = std::exchange(m_pressPoint, std::nullopt);
    if (!press || !m_activator) {
        m_run(id);
        return;
    }
    // The hit test and the request to the window manager wait until the release has been answered.
    m_task = m_scheduler.post([this, id, point = *press] { dispatch(id, point); });
}

void MatchedGestureDispatch::dispatch(const QUuid &id, pellum::GesturePoint pressPoint) {
    const auto activation = m_activator->activateWindowAt(pressPoint);
    switch (activation.result.kind()) {
    case RunningApplicationActivationOutcome::Kind::skipped:
        // Already in front, switched off, or nothing there to bring forward: the keys go where the focus is.
        m_run(id);
        return;
    case RunningApplicationActivationOutcome::Kind::failed:
        // The gesture is that window's; its keys must not land in the one in front instead.
        return;
    case RunningApplicationActivationOutcome::Kind::activated:
        break;
    }
    if (!activation.window) {
        m_run(id);
        return;
    }
    const int polls = static_cast<int>(focusTimeout / focusPollInterval);
    m_waiting = Waiting{id, *activation.window, polls};
    poll();
}

void MatchedGestureDispatch::poll() {
    if (!m_waiting) {
        return;
    }
    if (m_activeWindow && m_activeWindow() == m_waiting->window) {
        const QUuid gesture = m_waiting->gesture;
        m_waiting.reset();
        m_run(gesture);
        return;
    }
    if (m_waiting->pollsLeft-- <= 0) {
        // The window manager never gave that window the focus: running now would send its keys elsewhere.
        m_waiting.reset();
        return;
    }
    m_task = m_scheduler.schedule(focusPollInterval, [this] { poll(); });
}

} // namespace sorvel
