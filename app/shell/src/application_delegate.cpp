#include "shell/application_delegate.h"

#include "shell/keeps_running_notice.h"
#include "shell/shell_environment.h"

#include "runtime/application_single_instance_enforcer.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/ui/window_fitting.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <chrono>

namespace sorvel::shell {

namespace {
constexpr std::chrono::milliseconds frameSaveDelay{500};
}

namespace {

// Notes the application's request to quit: Qt then closes every window, and a window that refuses stops the quit.
class QuitRequestWatcher final : public QObject {
public:
    QuitRequestWatcher(bool &quitting, QObject *parent) : QObject(parent), m_quitting(quitting) {
        if (auto *application = QCoreApplication::instance()) {
            application->installEventFilter(this);
        }
    }
    ~QuitRequestWatcher() override {
        if (auto *application = QCoreApplication::instance()) {
            application->removeEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            m_quitting = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool &m_quitting;
};

} // namespace

SorvelAppDelegate::SorvelAppDelegate(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies)) {
    new QuitRequestWatcher(m_quitting, this);
}

SorvelAppDelegate::~SorvelAppDelegate() {
    if (m_mainWindow) {
        m_mainWindow->removeEventFilter(this);
    }
    for (const auto &window : std::as_const(m_watchedWindows)) {
        if (window) {
            window->removeEventFilter(this);
        }
    }
}

void SorvelAppDelegate::watchWindow(QWidget &window) {
    m_watchedWindows.append(&window);
    window.installEventFilter(this);
}

bool SorvelAppDelegate::hasTray() const {
    return !m_dependencies.isTrayAvailable || m_dependencies.isTrayAvailable();
}

bool SorvelAppDelegate::showDockIcon() const {
    // Without a tray the taskbar and Alt+Tab are the only ways back to the program: it never leaves them.
    return !hasTray() || m_dependencies.defaults.get(DefaultsKeys::Menubar::showDockIcon);
}

void SorvelAppDelegate::mainWindowClosedWithoutTray() {
    m_mainWindow->showMinimized();
    if (m_toldKeepsRunning || !m_dependencies.tellKeepsRunning ||
        m_dependencies.defaults.get(keepsRunningNoticeHidden)) {
        return;
    }
    m_toldKeepsRunning = true;
    // Told once the close has been handled, not from inside it.
    m_keepsRunningNotice = m_dependencies.scheduler.post([this] { m_dependencies.tellKeepsRunning(); });
}

void SorvelAppDelegate::applicationDidFinishLaunching() {
    if (isTestMode(m_dependencies.environment)) {
        m_dependencies.presentation.setActivationPolicy(runtime::ApplicationActivationPolicy::prohibited);
        return;
    }
    runtime::setDockIconVisible(m_dependencies.presentation, showDockIcon());
    m_observations.push_back(m_dependencies.notificationCenter.observe(
        NotificationNames::openMainWindow, [this](const foundation::Notification &) { showMainWindow(); }));
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                applicationDidBecomeActive();
            }
        });
    }
    showMainWindow();
    // The first activation at launch counts too, whether or not the window manager reports it.
    applicationDidBecomeActive();
}

void SorvelAppDelegate::trayAvailabilityChanged() {
    if (isTestMode(m_dependencies.environment)) {
        return;
    }
    runtime::setDockIconVisible(m_dependencies.presentation, showDockIcon());
    if (hasTray() || !m_mainWindow || m_mainWindow->isVisible() || m_quitting) {
        return;
    }
    mainWindowClosedWithoutTray();
}

void SorvelAppDelegate::applicationDidBecomeActive() {
    if (!m_dependencies.permissionChecker) {
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_dependencies.permissionChecker->status(
        grantel::PermissionType::accessibility(), grantel::PermissionRequestOptions::standard(),
        [this, alive](const grantel::PermissionStatusResult &result) {
            if (alive.expired()) {
                return;
            }
            if (!grantel::isGranted(result)) {
                m_dependencies.defaults.set(DefaultsKeys::Onboarding::onboardingCompleted, false);
            }
        });
}

void SorvelAppDelegate::applicationWillTerminate() {
    if (m_mainWindow && m_mainWindow->isVisible()) {
        saveMainWindowFrame();
    }
    if (m_enforcer) {
        m_enforcer->stop();
    }
}

void SorvelAppDelegate::showMainWindow() {
    const bool setting = showDockIcon();
    runtime::setDockIconVisible(m_dependencies.presentation, true);
    if (!m_mainWindow) {
        if (!makeMainWindow) {
            runtime::activateCurrentApp(m_dependencies.presentation);
            return;
        }
        m_ownedMainWindow = makeMainWindow();
        if (!m_ownedMainWindow) {
            runtime::activateCurrentApp(m_dependencies.presentation);
            return;
        }
        m_mainWindow = m_ownedMainWindow.get();
        configureMainWindow(*m_mainWindow);
    }
    // A minimised window is visible to Qt, but it comes back where it was, and a panel may have appeared over its
    // title bar meanwhile: it is fitted as a hidden one is.
    const bool appearing = !m_mainWindow->isVisible() || m_mainWindow->isMinimized();
    if (appearing) {
        ui::fitWindowToScreen(*m_mainWindow);
    }
    m_mainWindow->show();
    if (m_mainWindow->isMinimized()) {
        m_mainWindow->showNormal();
    }
    if (appearing) {
        // Now with the frame the window manager gave it.
        ui::fitWindowToScreen(*m_mainWindow);
    }
    runtime::activateCurrentApp(m_dependencies.presentation);
    // Last, so that the main window ends in front with the focus whichever other window of ours was in front.
    if (QWindow *handle = m_mainWindow->windowHandle()) {
        m_dependencies.presentation.bringToFront(*handle);
    }
    runtime::setDockIconVisible(m_dependencies.presentation, setting);
}

void SorvelAppDelegate::configureMainWindow(QWidget &window) {
    window.setObjectName(AppConfiguration::Windows::mainIdentifier + QStringLiteral("-window"));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(defaultWidth, defaultHeight);
    const DefaultsKey<std::optional<QByteArray>> frameKey{AppConfiguration::Windows::mainAutosaveName, std::nullopt};
    const auto saved = m_dependencies.defaults.get(frameKey);
    if (!saved || !window.restoreGeometry(*saved)) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), window.size());
            frame.moveCenter(screen->availableGeometry().center());
            window.move(frame.topLeft());
        }
    }
    // A frame saved on a larger screen, or at a smaller scale, would put the title bar out of reach.
    ui::fitWindowToScreen(window);
    window.installEventFilter(this);
}

void SorvelAppDelegate::saveMainWindowFrame() {
    if (!m_mainWindow) {
        return;
    }
    const DefaultsKey<std::optional<QByteArray>> frameKey{AppConfiguration::Windows::mainAutosaveName, std::nullopt};
    m_dependencies.defaults.set(frameKey, std::optional<QByteArray>(m_mainWindow->saveGeometry()));
}

void SorvelAppDelegate::refreshDockIconSoon() {
    m_dockIconRefresh = m_dependencies.scheduler.post(
        [this] { runtime::setDockIconVisible(m_dependencies.presentation, showDockIcon()); });
}

bool SorvelAppDelegate::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_mainWindow && event->type() == QEvent::Close) {
        refreshDockIconSoon();
    }
    if (watched == m_mainWindow) {
        switch (event->type()) {
        case QEvent::Close:
            saveMainWindowFrame();
            if (!hasTray() && !m_quitting) {
                // Hidden, it would leave the taskbar and the window list, and nothing would lead back to it.
                event->ignore();
                mainWindowClosedWithoutTray();
                return true;
            }
            refreshDockIconSoon();
            break;
        case QEvent::Resize:
        case QEvent::Move:
            // A drag sends many; the frame is written once it settles.
            if (m_mainWindow->isVisible()) {
                m_frameSave = m_dependencies.scheduler.schedule(frameSaveDelay, [this] { saveMainWindowFrame(); });
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sorvel::shell
