#include "pipeline/matched_gesture_dispatch.h"

#include <utility>

namespace sorvel {

namespace {

using Reason = RunningApplicationActivationSkipReason;

// Whether a skipped activation leaves the keys where the focus is. Only when the window under the press already
// has it, or when no window is there to have it (the bare desktop, a panel): then the gesture is the frontmost
// application's, as the recogniser chose it. A window that is there but could not be brought forward must not
// have its keys land elsewhere.
bool runsWhereTheFocusIs(Reason reason) {
    switch (reason) {
    case Reason::activationDisabled:
    case Reason::sameAsCurrentApplication:
    case Reason::noWindowAtPoint:
    case Reason::windowListUnavailable:
        return true;
    case Reason::applicationNotFound:
    case Reason::applicationTerminated:
    case Reason::missingBundleIdentifier:
    case Reason::missingOwnerProcessIdentifier:
        break;
    }
    return false;
}

} // namespace

MatchedGestureDispatch::MatchedGestureDispatch(foundation::Scheduler &scheduler,
                                               std::shared_ptr<UnderCursorActivator> activator,
                                               std::function<std::optional<quint32>()> activeWindow,
                                               std::shared_ptr<MatchedGestureRunning> runner)
    : m_scheduler(scheduler), m_activator(std::move(activator)), m_activeWindow(std::move(activeWindow)),
      m_runner(std::move(runner)) {}

void MatchedGestureDispatch::matched(const QUuid &id) {
    finishPendingNow();
    auto pressedOver = std::exchange(m_pressedOver, std::nullopt);
    const auto run = m_runner->beginRun(id);
    if (!run) {
        return;
    }
    if (!pressedOver || !m_activator || !m_activator->isActivationEnabled() || !m_runner->hasFocusBoundActions(id)) {
        m_runner->runActions(id, GestureActionSelection::all, run);
        return;
    }
    m_pending = Pending{id, run, std::move(*pressedOver), std::nullopt, 0};
    // The request to the window manager waits until the release has been answered: at the end of this turn, which
    // costs no turn of the loop of its own.
    m_task = m_scheduler.postAtEndOfTurn([this] { activate(); });
}

void MatchedGestureDispatch::activate() {
    if (!m_pending || m_pending->window) {
        return;
    }
    const auto activation = m_activator->activateWindow(m_pending->pressedOver);
    switch (activation.result.kind()) {
    case RunningApplicationActivationOutcome::Kind::skipped:
        if (runsWhereTheFocusIs(*activation.result.skipReason())) {
            finishWithFocus();
        } else {
            finishWithoutFocus(GestureFocusProblem::activationRefused);
        }
        return;
    case RunningApplicationActivationOutcome::Kind::failed:
        finishWithoutFocus(activation.takesFocus ? GestureFocusProblem::activationRefused
                                                 : GestureFocusProblem::windowTakesNoFocus);
        return;
    case RunningApplicationActivationOutcome::Kind::activated:
        break;
    }
    if (!activation.window) {
        // The application was asked to come forward as a whole: there is no window whose focus could be awaited.
        finishWithFocus();
        return;
    }
    m_pending->window = activation.window;
    m_pending->pollsLeft = static_cast<int>(focusTimeout / focusPollInterval);
    poll();
}

void MatchedGestureDispatch::poll() {
    if (!m_pending || !m_pending->window) {
        return;
    }
    if (m_activeWindow && m_activeWindow() == m_pending->window) {
        finishWithFocus();
        return;
    }
    if (m_pending->pollsLeft-- <= 0) {
        // The window manager never gave that window the focus: running now would send its keys elsewhere.
        finishWithoutFocus(GestureFocusProblem::activationRefused);
        return;
    }
    m_task = m_scheduler.schedule(focusPollInterval, [this] { poll(); });
}

void MatchedGestureDispatch::finishWithFocus() {
    m_task.cancel();
    const auto pending = *std::exchange(m_pending, std::nullopt);
    m_runner->runActions(pending.gesture, GestureActionSelection::all, pending.run);
}

void MatchedGestureDispatch::finishWithoutFocus(GestureFocusProblem problem) {
    m_task.cancel();
    const auto pending = *std::exchange(m_pending, std::nullopt);
    m_runner->runActions(pending.gesture, GestureActionSelection::withoutFocus, pending.run);
    m_runner->focusUnavailable(pending.gesture, problem, pending.run);
}

void MatchedGestureDispatch::finishPendingNow() {
    if (!m_pending) {
        return;
    }
    m_task.cancel();
    // Not yet asked for (the newer gesture came within the same turn): ask now, so the older one is judged alike.
    activate();
    if (!m_pending) {
        return;
    }
    // Its moment has passed: it runs now, with its keys if its window has the focus by now, else without them.
    if (m_activeWindow && m_activeWindow() == m_pending->window) {
        finishWithFocus();
    } else {
        finishWithoutFocus(GestureFocusProblem::activationRefused);
    }
}

} // namespace sorvel
