/*
 * Keeps at most one overlay window per screen while a recogniser is attached, and rebuilds the
 * whole set when the screens change. The recogniser is held by pointer, so it must outlive its
 * attachment. One constructor takes the screen list, the window factory and the wait for the
 * server from its caller; the other supplies the live ones and also follows Qt's screen signals.
 */
#include "pipeline/gesture_overlay_coordinator.h"

#include "pipeline/gesture_overlay_window.h"

#include "compositing_manager.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>

namespace sorvel {

namespace {

QList<QRect> liveScreens() {
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens()) {
        screens.append(screen->geometry());
    }
    return screens;
}

} // namespace

GestureOverlayCoordinator::GestureOverlayCoordinator(pellum::GestureOverlayDependencies dependencies)
    : GestureOverlayCoordinator(std::move(dependencies), liveScreens, GestureOverlayWindow::make,
                                waitUntilWindowRequestsTaken) {
    followLiveScreens();
}

GestureOverlayCoordinator::GestureOverlayCoordinator(pellum::GestureOverlayDependencies dependencies,
                                                     ScreensProvider screensProvider, WindowFactory windowFactory,
                                                     std::function<void()> sendToServer)
    : m_dependencies(std::move(dependencies)), m_screensProvider(std::move(screensProvider)),
      m_windowFactory(std::move(windowFactory)), m_sendToServer(std::move(sendToServer)) {}

GestureOverlayCoordinator::~GestureOverlayCoordinator() {
    // The watch is the context of the screen connections: with it gone first, no screen signal can
    // attach windows again during the teardown.
    m_screenWatch.reset();
    detach();
}

void GestureOverlayCoordinator::followLiveScreens() {
    // Without a QGuiApplication there are no screen signals to follow, and the windows change only
    // through attach() and detach().
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return;
    }
    m_screenWatch = std::make_unique<QObject>();
    auto watchScreen = [this](QScreen *screen) {
        QObject::connect(screen, &QScreen::geometryChanged, m_screenWatch.get(), [this] { screensChanged(); });
    };
    for (QScreen *screen : QGuiApplication::screens()) {
        watchScreen(screen);
    }
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, m_screenWatch.get(), [this, watchScreen](QScreen *screen) {
        watchScreen(screen);
        screensChanged();
    });
    // Removal is reported while the screen still exists: look again once it has gone.
    QObject::connect(
        qGuiApp, &QGuiApplication::screenRemoved, m_screenWatch.get(), [this] { screensChanged(); },
        Qt::QueuedConnection);
}

void GestureOverlayCoordinator::attach(pellum::GestureRecognizerObserving &recognizer) {
    detach();
    m_recognizer = &recognizer;
    // Read once, so that each window is made against the same list of screens. A screen for which
    // the factory returns null goes without an overlay.
    const QList<QRect> screens = m_screensProvider();
    for (const QRect &screen : screens) {
        auto window = m_windowFactory(recognizer, screen, screens, m_dependencies);
        if (!window) {
            continue;
        }
        window->orderFrontRegardless();
        m_overlayWindows.push_back(std::move(window));
    }
}

void GestureOverlayCoordinator::detach() {
    for (const auto &window : m_overlayWindows) {
        window->orderOut();
    }
    m_overlayWindows.clear();
    m_recognizer = nullptr;
}

void GestureOverlayCoordinator::clearForCapture(std::function<void(bool anythingShown)> reply) {
    bool shown = false;
    for (const auto &window : m_overlayWindows) {
        // The call stands on the left of `||` on purpose: the other way round, the first window
        // that had something to clear would keep the later ones from being cleared.
        shown = window->clearForCapture() || shown;
    }
    // The windows are drawn through Qt's connection and the capture reads through another: the server keeps no order
    // between the two unless this one has been answered.
    if (shown && m_sendToServer) {
        m_sendToServer();
    }
    reply(shown);
}

void GestureOverlayCoordinator::screensChanged() {
    // attach() begins by detaching, which nulls m_recognizer; the reference passed here is bound
    // to the recogniser itself, so it stays valid. With nothing attached, a change of screens is
    // ignored, and the next attach() reads the new list.
    if (m_recognizer) {
        attach(*m_recognizer);
    }
}

} // namespace sorvel
