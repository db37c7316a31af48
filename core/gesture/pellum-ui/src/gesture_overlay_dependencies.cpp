/*
 * Stores the shared overlay settings and sets up a factory that gives each new path builder its
 * own geometry calculator and the requested corner scale.
 */
#include "pellum/gesture_overlay_dependencies.h"

namespace pellum {

GestureOverlayDependencies::GestureOverlayDependencies(foundation::Scheduler &scheduler, double timelineInterval,
                                                       std::shared_ptr<GestureOverlayStyleProviding> styleProvider)
    : m_scheduler(&scheduler), m_timelineInterval(timelineInterval), m_styleProvider(std::move(styleProvider)),
      m_pathBuilderFactory([](qreal cornerScale) -> std::unique_ptr<GesturePathBuilding> {
          return std::make_unique<DefaultGesturePathBuilder>(
              cornerScale, std::make_shared<DefaultGestureSegmentGeometryCalculator>());
      }) {
    // Test the member, not the parameter: the initializer list has already moved from the
    // parameter, leaving it null.
    if (!m_styleProvider) {
        m_styleProvider = std::make_shared<DefaultGestureOverlayStyleProvider>();
    }
}

} // namespace pellum
