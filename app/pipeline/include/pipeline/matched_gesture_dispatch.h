#pragma once

#include "pipeline/matched_gesture_running.h"
#include "pipeline/under_cursor_activation.h"

#include "foundation/scheduler.h"
#include "tavlo/window_hit_test.h"

#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace sorvel {

// Runs a matched gesture where its keys belong, its actions always in their stored order.
//
// A stroke belongs to the window under the point where it was pressed (when that setting is on). When the gesture
// acts on the focused window and that window does not have the focus, it is brought forward first, and none of the
// gesture's actions runs before the window manager has given it the focus: [Close Tab, Capture Screen] captures
// the page the tab left behind, [Maximise, Open URL] opens the page over the maximised window. A window that cannot
// take the focus (it never takes it, its application has ended, or the window manager refuses or does not answer
// within the wait) gets no keys, and no other window gets them instead: the gesture's actions that need no focus
// still run, in their order, and the user is told what was left out. A newer gesture ends the wait of an older one
// at once, and the older one runs first by the same rule.
//
// With nothing to bring forward (the window under the press already has the focus, there is no window there, the
// setting is off, no press was seen, or the gesture acts on no window) the actions run at once, in order, where the
// focus is. The activation waits until the current turn of the GUI thread is over, so the release that ended the
// stroke is answered first.
class MatchedGestureDispatch {
public:
    static constexpr std::chrono::milliseconds focusPollInterval{10};
    // A window manager answers within a frame or two; one that has not after this never will.
    static constexpr std::chrono::milliseconds focusTimeout{1000};

    // `activeWindow` names the window that has the focus (the same answer the activator's coordinator uses).
    MatchedGestureDispatch(foundation::Scheduler &scheduler, std::shared_ptr<UnderCursorActivator> activator,
                           std::function<std::optional<quint32>()> activeWindow,
                           std::shared_ptr<MatchedGestureRunning> runner);

    // The stroke now in progress was pressed over `window` (the hit test that chose its gestures).
    void pressedOver(tavlo::WindowHitTestResult window) { m_pressedOver = std::move(window); }
    // The stroke ended on gesture `id`.
    void matched(const QUuid &id);

    bool isWaitingForFocus() const { return m_pending && m_pending->window.has_value(); }

private:
    // A gesture whose window is being brought forward: first the activation at the end of the turn, then the wait.
    struct Pending {
        QUuid gesture;
        std::shared_ptr<GestureRunReport> run;
        tavlo::WindowHitTestResult pressedOver;
        // Set once the window manager was asked: the window that must get the focus.
        std::optional<quint32> window;
        int pollsLeft = 0;
    };

    void activate();
    void poll();
    // The pending gesture's window did not get the focus (in time): what needs none runs, the user is told.
    void finishWithoutFocus(GestureFocusProblem problem);
    void finishWithFocus();
    // Settles an older gesture before a newer one runs.
    void finishPendingNow();

    foundation::Scheduler &m_scheduler;
    std::shared_ptr<UnderCursorActivator> m_activator;
    std::function<std::optional<quint32>()> m_activeWindow;
    std::shared_ptr<MatchedGestureRunning> m_runner;
    std::optional<tavlo::WindowHitTestResult> m_pressedOver;
    std::optional<Pending> m_pending;
    foundation::ScheduledTask m_task;
};

} // namespace sorvel
