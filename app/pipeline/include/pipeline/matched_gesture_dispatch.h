#pragma once

#include "pipeline/matched_gesture_running.h"
#include "pipeline/under_cursor_activation.h"

#include "foundation/scheduler.h"
#include "pellum/gesture_point.h"

#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace sorvel {

// Runs a matched gesture where its keys belong. A stroke belongs to the application under the point where it was
// pressed (when that setting is on); that window is brought forward, and the gesture's actions that act on the
// focused window run only once the window manager has given it the focus, so that their keys reach that window and
// not the one that was in front. The gesture's other actions (media keys, opening things, desktop functions) need
// no focus and run at once. A window that cannot take the focus (it never takes it, or the window manager refuses
// or does not answer) gets no keys, and the user is told. The activation waits until the current turn of the GUI
// thread is over, so the release that ended the stroke is answered first. Without an activator, with activation
// switched off, or without a press to go by, all actions run at once, in their order.
class MatchedGestureDispatch {
public:
    static constexpr std::chrono::milliseconds focusPollInterval{10};
    // A window manager answers within a frame or two; one that has not after this never will.
    static constexpr std::chrono::milliseconds focusTimeout{1000};

    // `activeWindow` names the window that has the focus (the same answer the activator's coordinator uses).
    MatchedGestureDispatch(foundation::Scheduler &scheduler, std::shared_ptr<UnderCursorActivator> activator,
                           std::function<std::optional<quint32>()> activeWindow,
                           std::shared_ptr<MatchedGestureRunning> runner);

    // The press that started the stroke now in progress.
    void pressedAt(pellum::GesturePoint point) { m_pressPoint = point; }
    // The stroke ended on gesture `id`.
    void matched(const QUuid &id);

    bool isWaitingForFocus() const { return m_waiting.has_value(); }

private:
    struct Waiting {
        QUuid gesture;
        std::shared_ptr<GestureRunReport> run;
        quint32 window = 0;
        int pollsLeft = 0;
    };

    void dispatch(const QUuid &id, pellum::GesturePoint pressPoint, const std::shared_ptr<GestureRunReport> &run);
    void poll();

    foundation::Scheduler &m_scheduler;
    std::shared_ptr<UnderCursorActivator> m_activator;
    std::function<std::optional<quint32>()> m_activeWindow;
    std::shared_ptr<MatchedGestureRunning> m_runner;
    std::optional<pellum::GesturePoint> m_pressPoint;
    std::optional<Waiting> m_waiting;
    foundation::ScheduledTask m_task;
};

} // namespace sorvel
