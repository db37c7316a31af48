#pragma once

#include "foundation/notification_center.h"
#include "foundation/scheduler.h"
#include "grantel/permission_checking.h"
#include "runtime/application_presentation.h"
#include "sorvel/core/user_defaults.h"

#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace sorvel::runtime {
class ApplicationSingleInstanceEnforcer;
}

namespace sorvel::shell {

// The application's side of launching, activation and quitting: the taskbar presence from the user's setting, the
// one main window (made once, hidden when closed, brought forward on request with its saved frame; on a desktop
// without a tray it stays in the taskbar and closing it minimises it), and, each time
// the program becomes active, clearing the onboarding-completed flag while the accessibility permission is
// missing. Single-instance enforcement happens earlier, in main(); the delegate only stops the observer at quit.
class SorvelAppDelegate final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        runtime::ApplicationPresenting &presentation;
        UserDefaults &defaults;
        foundation::NotificationCenter &notificationCenter;
        foundation::Scheduler &scheduler;
        std::shared_ptr<grantel::PermissionChecking> permissionChecker;
        QProcessEnvironment environment;
        // Whether the desktop has a system tray for the program's menu. Without one the main window is the only way
        // back in: it stays in the taskbar, and closing it only minimises it.
        std::function<bool()> isTrayAvailable = [] { return true; };
        // Tells the user, once, that the program goes on without its window and how to get it back or quit.
        std::function<void()> tellKeepsRunning = {};
    };

    explicit SorvelAppDelegate(Dependencies dependencies, QObject *parent = nullptr);
    ~SorvelAppDelegate() override;

    // Makes the main window's content; set by the start-up sequence.
    std::function<std::unique_ptr<QWidget>()> makeMainWindow;
    void setSingleInstanceEnforcer(runtime::ApplicationSingleInstanceEnforcer *enforcer) { m_enforcer = enforcer; }

    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void showMainWindow();
    // A tray appeared or went away (isTrayAvailable answers anew). The taskbar presence follows; a main window closed
    // to a tray that is gone comes back into the taskbar and the window switcher, minimised, before the notice says
    // that is the way back.
    void trayAvailabilityChanged();

    QWidget *mainWindow() const { return m_mainWindow; }
    // Closing any of the program's windows sets the taskbar presence again from the setting.
    void watchWindow(QWidget &window);
    static constexpr int defaultWidth = 900;
    static constexpr int defaultHeight = 600;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void configureMainWindow(QWidget &window);
    void saveMainWindowFrame();
    void refreshDockIconSoon();
    bool showDockIcon() const;
    bool hasTray() const;
    void mainWindowClosedWithoutTray();

    Dependencies m_dependencies;
    runtime::ApplicationSingleInstanceEnforcer *m_enforcer = nullptr;
    std::unique_ptr<QWidget> m_ownedMainWindow;
    QPointer<QWidget> m_mainWindow;
    std::vector<foundation::ObservationToken> m_observations;
    QList<QPointer<QWidget>> m_watchedWindows;
    foundation::ScheduledTask m_dockIconRefresh;
    foundation::ScheduledTask m_frameSave;
    foundation::ScheduledTask m_keepsRunningNotice;
    bool m_toldKeepsRunning = false;
    // Set when the program is asked to quit: closing the main window then lets it go.
    bool m_quitting = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sorvel::shell
