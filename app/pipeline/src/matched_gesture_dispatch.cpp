#include "pipeline/matched_gesture_dispatch.h"

#include <utility>

namespace sorvel {

MatchedGestureDispatch::MatchedGestureDispatch(foundation::Scheduler &scheduler,
                                               std::shared_ptr<UnderCursorActivator> activator,
                                               std::function<std::optional<quint32>()> activeWindow,
                                               std::shared_ptr<MatchedGestureRunning> runner)
    : m_scheduler(scheduler), m_activator(std::move(activator)), m_activeWindow(std::move(activeWindow)),
      m_runner(std::move(runner)) {}

void MatchedGestureDispatch::matched(const QUuid &id) {
    // A gesture still waiting for its window gives way to the newer one: its moment has passed.
    m_waiting.reset();
    m_task.cancel();
    const auto press = std::exchange(m_pressPoint, std::nullopt);
    const auto run = m_runner->beginRun(id);
    if (!run) {
        return;
    }
    if (!press || !m_activator || !m_activator->isActivationEnabled()) {
        m_runner->runActions(id, GestureActionSelection::all, run);
        return;
    }
    m_runner->runActions(id, GestureActionSelection::withoutFocus, run);
    if (!m_runner->hasFocusBoundActions(id)) {
        return;
    }
    // The hit test and the request to the window manager wait until the release has been answered: at the end of
    // this turn, which costs no turn of the loop of its own.
    m_task = m_scheduler.postAtEndOfTurn([this, id, point = *press, run] { dispatch(id, point, run); });
}

void MatchedGestureDispatch::dispatch(const QUuid &id, pellum::GesturePoint pressPoint,
                                      const std::shared_ptr<GestureRunReport> &run) {
    const auto activation = m_activator->activateWindowAt(pressPoint);
    switch (activation.result.kind()) {
    case RunningApplicationActivationOutcome::Kind::skipped:
        // Already in front, or nothing there to bring forward: the keys go where the focus is.
        m_runner->runActions(id, GestureActionSelection::focusBound, run);
        return;
    case RunningApplicationActivationOutcome::Kind::failed:
        // The gesture is that window's; its keys must not land in the one in front instead.
        m_runner->focusUnavailable(id,
                                   activation.takesFocus ? GestureFocusProblem::activationRefused
                                                         : GestureFocusProblem::windowTakesNoFocus,
                                   run);
        return;
    case RunningApplicationActivationOutcome::Kind::activated:
        break;
    }
    if (!activation.window) {
        m_runner->runActions(id, GestureActionSelection::focusBound, run);
        return;
    }
    const int polls = static_cast<int>(focusTimeout / focusPollInterval);
    m_waiting = Waiting{id, run, *activation.window, polls};
    poll();
}

void MatchedGestureDispatch::poll() {
    if (!m_waiting) {
        return;
    }
    if (m_activeWindow && m_activeWindow() == m_waiting->window) {
        const auto waiting = *std::exchange(m_waiting, std::nullopt);
        m_runner->runActions(waiting.gesture, GestureActionSelection::focusBound, waiting.run);
        return;
    }
    if (m_waiting->pollsLeft-- <= 0) {
        // The window manager never gave that window the focus: running now would send its keys elsewhere.
        const auto waiting = *std::exchange(m_waiting, std::nullopt);
        m_runner->focusUnavailable(waiting.gesture, GestureFocusProblem::activationRefused, waiting.run);
        return;
    }
    m_task = m_scheduler.schedule(focusPollInterval, [this] { poll(); });
}

} // namespace sorvel
