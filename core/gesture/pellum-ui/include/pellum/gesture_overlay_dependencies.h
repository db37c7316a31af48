#pragma once

#include "pellum/gesture_overlay_style.h"
#include "pellum/gesture_path_builder.h"

#include <functional>
#include <memory>

namespace foundation {
class Scheduler;
}

namespace pellum {

// Makes the path builder of one frame for the frame's corner scale.
using GesturePathBuilderFactory = std::function<std::unique_ptr<GesturePathBuilding>(qreal cornerScale)>;

// What every overlay view needs: the scheduler that drives its redraws, the minimum interval between redraws while
// a stroke is shown, and who to ask for the style of each frame. One value is shared by the views of all screens.
class GestureOverlayDependencies {
public:
    // Without a style provider the default blue style is used. The scheduler must outlive every view given these
    // dependencies.
    GestureOverlayDependencies(foundation::Scheduler &scheduler, double timelineInterval,
                               std::shared_ptr<GestureOverlayStyleProviding> styleProvider = nullptr);

    foundation::Scheduler &scheduler() const { return *m_scheduler; }
    // Seconds.
    double timelineInterval() const { return m_timelineInterval; }
    const std::shared_ptr<GestureOverlayStyleProviding> &styleProvider() const { return m_styleProvider; }

private:
    friend class GestureOverlayRenderer;

    foundation::Scheduler *m_scheduler;
    double m_timelineInterval;
    std::shared_ptr<GestureOverlayStyleProviding> m_styleProvider;
    GesturePathBuilderFactory m_pathBuilderFactory;
};

} // namespace pellum
