#pragma once

#include "sorvel/core/gesture_action_executing.h"

#include <QList>

namespace sorvel::features::testing {

// Records every action it is asked to run, in order.
class RecordingGestureActionExecutor final : public GestureActionExecuting {
public:
    void execute(const GestureAction &action) override { executed.append(action); }

    QList<GestureAction> executed;
};

} // namespace sorvel::features::testing
