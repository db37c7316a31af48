/*
 * Runs the actions of a gesture looked up by id in the store, either all of them or just one side
 * of the split between focus-bound actions and the rest. The report made by beginRun is passed to
 * the later calls, which add to it. The gesture is looked up afresh in every call, so an id the
 * store no longer knows gives null, false or no action.
 */
#include "pipeline/stored_gesture_runner.h"

#include "ordane/action_preflight.h"
#include "sorvel/core/gestures_store_protocol.h"
#include "sorvel/infrastructure/gesture_action_executor.h"

#include <algorithm>

namespace sorvel {

StoredGestureRunner::StoredGestureRunner(const GesturesStoreProtocol &gestures, GestureActionExecutor &executor)
    : m_gestures(gestures), m_executor(executor) {}

bool StoredGestureRunner::isFocusBound(const GestureAction &action) {
    const auto *core = action.coreAction();
    return core && ordane::ActionPreflight::actsOnFocusedWindow(core->kind());
}

std::shared_ptr<GestureRunReport> StoredGestureRunner::beginRun(const QUuid &id) {
    const auto gesture = m_gestures.gesture(id);
    return gesture ? m_executor.beginGestureRun(gesture->name) : nullptr;
}

bool StoredGestureRunner::hasFocusBoundActions(const QUuid &id) {
    const auto gesture = m_gestures.gesture(id);
    return gesture && std::any_of(gesture->actions.cbegin(), gesture->actions.cend(), isFocusBound);
}

void StoredGestureRunner::runActions(const QUuid &id, GestureActionSelection selection,
                                     const std::shared_ptr<GestureRunReport> &run) {
    const auto gesture = m_gestures.gesture(id);
    if (!gesture) {
        return;
    }
    for (const auto &action : gesture->actions) {
        const bool focusBound = isFocusBound(action);
        // Comparing the two booleans picks one side of the split: with focusBound selected, a
        // bound action gives true == true and runs, while an unbound one gives true == false and
        // is passed over.
        if (selection == GestureActionSelection::all ||
            (selection == GestureActionSelection::focusBound) == focusBound) {
            m_executor.execute(action, run);
        }
    }
}

void StoredGestureRunner::focusUnavailable(const QUuid &id, GestureFocusProblem problem,
                                           const std::shared_ptr<GestureRunReport> &run) {
    const auto gesture = m_gestures.gesture(id);
    if (!gesture || !run) {
        return;
    }
    // The first bound action alone stands for the problem, so a gesture with three of them gets
    // one failure entry here.
    const auto first = std::find_if(gesture->actions.cbegin(), gesture->actions.cend(), isFocusBound);
    if (first != gesture->actions.cend()) {
        run->actionFailed(m_executor.actionTitle(*first), problem, m_executor.actionSubject(*first, *run));
    }
}

} // namespace sorvel
