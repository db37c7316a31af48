#pragma once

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
// pressed (when that setting is on); that application's window is brought forward first, and the gesture's actions
// run only once the window manager has given it the focus, so that its keys reach that window and not the one that
// was in front. The activation waits for a later turn of the GUI thread, so the release that ended the stroke is
// answered first. Without an activator, or without a press to go by, the actions run at once.
class MatchedGestureDispatch {
public:
    using Run = std::function<void(const QUuid &)>;

    static constexpr std::chrono::milliseconds focusPollInterval{10};
    // A window manager answers within a frame or two; one that has not after this never will.
    static constexpr std::chrono::milliseconds focusTimeout{1000};

    // `activeWindow` names the window that has the focus (the same answer the activator's coordinator uses).
    MatchedGestureDispatch(foundation::Scheduler &scheduler, std::shared_ptr<UnderCursorActivator> activator,
                           std::function<std::optional<quint32>()> activeWindow, Run run);

    // The press that started the stroke now in progress.
    void pressedAt(pellum::GesturePoint point) { m_pressPoint = point; }
    // The stroke ended on gesture `id`.
    void matched(const QUuid &id);

    bool isWaitingForFocus() const { return m_waiting.has_value(); }

private:
    struct Waiting {
        QUuid gesture;
        quint32 window = 0;
        int pollsLeft = 0;
    };

    void dispatch(const QUuid &id, pellum::GesturePoint pressPoint);
    void poll();

    foundation::Scheduler &m_scheduler;
    std::shared_ptr<UnderCursorActivator> m_activator;
    std::function<std::optional<quint32>()> m_activeWindow;
    Run m_run;
    std::optional<pellum::GesturePoint> m_pressPoint;
    std::optional<Waiting> m_waiting;
    foundation::ScheduledTask m_task;
};

} // namespace sorvel
