#pragma once

#include "pellum/gesture_overlay_dependencies.h"
#include "pellum/gesture_overlay_managing.h"

#include <QList>
#include <QRect>

#include <functional>
#include <memory>

class QObject;

namespace pellum {
class GestureRecognizerObserving;
}

namespace sorvel {

// The two operations the coordinator needs of an overlay window.
class GestureOverlayWindowing {
public:
    virtual ~GestureOverlayWindowing() = default;
    // Shows the window above every other.
    virtual void orderFrontRegardless() = 0;
    virtual void orderOut() = 0;
};

// Puts one overlay window on every screen while the recogniser captures, each drawing the stroke being drawn.
// Screens that are added, removed or moved while attached get their windows made again.
class GestureOverlayCoordinator final : public pellum::GestureOverlayManaging {
public:
    // Screen geometries in desktop coordinates (y down from the top-left of the desktop), in screen order.
    using ScreensProvider = std::function<QList<QRect>()>;
    // Makes the window for one screen; null for no window on it. `allScreens` is what the provider answered.
    using WindowFactory = std::function<std::unique_ptr<GestureOverlayWindowing>(
        pellum::GestureRecognizerObserving &recognizer, const QRect &screen, const QList<QRect> &allScreens,
        const pellum::GestureOverlayDependencies &dependencies)>;

    // The live coordinator: Qt's screens, followed as they change, and GestureOverlayWindow windows.
    explicit GestureOverlayCoordinator(pellum::GestureOverlayDependencies dependencies);
    GestureOverlayCoordinator(pellum::GestureOverlayDependencies dependencies, ScreensProvider screensProvider,
                              WindowFactory windowFactory);
    ~GestureOverlayCoordinator() override;
    GestureOverlayCoordinator(const GestureOverlayCoordinator &) = delete;
    GestureOverlayCoordinator &operator=(const GestureOverlayCoordinator &) = delete;

    void attach(pellum::GestureRecognizerObserving &recognizer) override;
    void detach() override;

    // The screens changed: while attached, the windows are made again for the screens of now.
    void screensChanged();

    qsizetype windowCount() const { return static_cast<qsizetype>(m_overlayWindows.size()); }

private:
    void followLiveScreens();

    pellum::GestureOverlayDependencies m_dependencies;
    ScreensProvider m_screensProvider;
    WindowFactory m_windowFactory;
    std::vector<std::unique_ptr<GestureOverlayWindowing>> m_overlayWindows;
    pellum::GestureRecognizerObserving *m_recognizer = nullptr;
    std::unique_ptr<QObject> m_screenWatch;
};

} // namespace sorvel
