#pragma once

#include "pipeline/matched_gesture_running.h"

#include "sorvel/core/gesture_action.h"

#include <memory>

namespace sorvel {

class GestureActionExecutor;
class GesturesStoreProtocol;

// Runs the stored actions of a matched gesture on the program's gesture action executor: each run has its report,
// so that the user hears of its failures once, and the selection splits the actions by whether they act on the
// focused window. The gesture is looked up afresh for every part: one deleted meanwhile does nothing more.
class StoredGestureRunner final : public MatchedGestureRunning {
public:
    // Both must outlive the runner.
    StoredGestureRunner(const GesturesStoreProtocol &gestures, GestureActionExecutor &executor);

    std::shared_ptr<GestureRunReport> beginRun(const QUuid &id) override;
    bool hasFocusBoundActions(const QUuid &id) override;
    void runActions(const QUuid &id, GestureActionSelection selection,
                    const std::shared_ptr<GestureRunReport> &run) override;
    void focusUnavailable(const QUuid &id, GestureFocusProblem problem,
                          const std::shared_ptr<GestureRunReport> &run) override;

    static bool isFocusBound(const GestureAction &action);

private:
    const GesturesStoreProtocol &m_gestures;
    GestureActionExecutor &m_executor;
};

} // namespace sorvel
