#pragma once

#include "sorvel/infrastructure/gesture_run_report.h"

#include <QUuid>

#include <memory>

namespace sorvel {

// Which of a gesture's actions to run.
enum class GestureActionSelection {
    all,
    // Those that act on no window: media and volume keys, opening URLs, applications and folders, desktop functions.
    // The others act on the focused window (ActionPreflight::actsOnFocusedWindow).
    withoutFocus,
};

// What a matched gesture does, in the parts the dispatch decides on. GUI thread only.
class MatchedGestureRunning {
public:
    virtual ~MatchedGestureRunning() = default;
    // A new run of gesture `id`; none when the gesture no longer exists.
    virtual std::shared_ptr<GestureRunReport> beginRun(const QUuid &id) = 0;
    // Whether any of the gesture's actions acts on the focused window.
    virtual bool hasFocusBoundActions(const QUuid &id) = 0;
    // Runs the gesture's actions that `selection` picks, in their order, as part of `run`.
    virtual void runActions(const QUuid &id, GestureActionSelection selection,
                            const std::shared_ptr<GestureRunReport> &run) = 0;
    // The window the gesture was drawn over cannot take the focus: its focus-bound actions do not run, and the user
    // is told (once per run) naming the first of them.
    virtual void focusUnavailable(const QUuid &id, GestureFocusProblem problem,
                                  const std::shared_ptr<GestureRunReport> &run) = 0;
};

} // namespace sorvel
