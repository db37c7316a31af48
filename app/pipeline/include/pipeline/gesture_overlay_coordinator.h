#pragma once

#include "ordane/desktop_services.h"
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
    // Takes the stroke off the screen now, rather than when its turn ends; returns whether anything was shown. The
    // requests may still wait in the window system's connection.
    virtual bool clearForCapture() { return false; }
};

// Puts one overlay window on every screen while the recogniser captures, each drawing the stroke being drawn.
// Screens that are added, removed or moved while attached get their windows made again. A capture of the screen
// asks it to take the stroke away first.
class GestureOverlayCoordinator final : public pellum::GestureOverlayManaging, public ordane::ScreenOverlayClearing {
public:
    // Screen geometries in desktop coordinates (y down from the top-left of the desktop), in screen order.
    using ScreensProvider = std::function<QList<QRect>()>;
    // Makes the window for one screen; null for no window on it. `allScreens` is what the provider answered.
    using WindowFactory = std::function<std::unique_ptr<GestureOverlayWindowing>(
        pellum::GestureRecognizerObserving &recognizer, const QRect &screen, const QList<QRect> &allScreens,
        const pellum::GestureOverlayDependencies &dependencies)>;

    // The live coordinator: Qt's screens, followed as they change, and GestureOverlayWindow windows.
    explicit GestureOverlayCoordinator(pellum::GestureOverlayDependencies dependencies);
    // `sendToServer` returns once the X server has carried out what the windows asked of it; none: nothing to wait for.
    GestureOverlayCoordinator(pellum::GestureOverlayDependencies dependencies, ScreensProvider screensProvider,
                              WindowFactory windowFactory, std::function<void()> sendToServer = {});
    ~GestureOverlayCoordinator() override;
    GestureOverlayCoordinator(const GestureOverlayCoordinator &) = delete;
    GestureOverlayCoordinator &operator=(const GestureOverlayCoordinator &) = delete;

    void attach(pellum::GestureRecognizerObserving &recognizer) override;
    void detach() override;

    // The screens changed: while attached, the windows are made again for the screens of now.
    void screensChanged();

    // Answers at once: the stroke is gone at the server by then.
    void clearForCapture(std::function<void(bool anythingShown)> reply) override;

    qsizetype windowCount() const { return static_cast<qsizetype>(m_overlayWindows.size()); }

private:
    void followLiveScreens();

    pellum::GestureOverlayDependencies m_dependencies;
    ScreensProvider m_screensProvider;
    WindowFactory m_windowFactory;
    std::function<void()> m_sendToServer;
    std::vector<std::unique_ptr<GestureOverlayWindowing>> m_overlayWindows;
    pellum::GestureRecognizerObserving *m_recognizer = nullptr;
    std::unique_ptr<QObject> m_screenWatch;
};

} // namespace sorvel
