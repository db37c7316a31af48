#pragma once

#include "sorvel/core/gesture_action.h"

namespace sorvel {

// Runs one stored action (the screens use it to test-run a gesture's actions). Returns at once; never fails.
class GestureActionExecuting {
public:
    virtual ~GestureActionExecuting() = default;
    virtual void execute(const GestureAction &action) = 0;
};

} // namespace sorvel
