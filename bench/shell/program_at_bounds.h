#pragma once

#include "shell/composition_root.h"
#include "shell/main_window.h"

#include "fake_input_event_source.h"
#include "features/gesture-list/gesture_import_confirmation_model.h"
#include "features/gesture_detail/action_pasteboard.h"
#include "features/gesture_detail/gesture_detail_services.h"
#include "features/services/localizer.h"
#include "features/services/running_apps_store_box.h"
#include "features/services/testing/recording_panel_providers.h"
#include "features/sidebar/sidebar_services.h"
#include "foundation/notification_center.h"
#include "foundation/qt_scheduler.h"
#include "foundation/wall_clock.h"
#include "grantel/testing/fixed_permission_checker.h"
#include "runtime/application_querying.h"
#include "runtime/running_application_center.h"
#include "runtime/testing/fake_workspace.h"
#include "runtime/testing/recording_application_presentation.h"
#include "sorvel/core/gesture_export.h"
#include "sorvel/core/user_defaults.h"
#include "sorvel/infrastructure/running_apps_store.h"
#include "sorvel/ui/app_icon_provider.h"
#include "sorvel/ui/testing/in_memory_application_icon_lookup.h"

#include <QTemporaryDir>

#include <memory>

namespace sorvel::bench {

// The directions of the `index`th two-stroke pattern: 56 of them, no direction twice in a row.
GesturePattern twoStrokePattern(int index);

// `count` application blocks of `gesturesPerApp` gestures each (patterns `firstPattern` onwards), as an export
// file holds them: application `index` is "org.example.app<index>".
QList<GestureExport> applicationBlocks(int count, int gesturesPerApp, int firstPattern);
// The bytes of an export file holding `blocks`.
QByteArray exportDocument(const QList<GestureExport> &blocks);

// The bytes of a settings file at `path` that holds `apps` and `gestures` and nothing else: the program's first start
// there seeds its defaults, which are deleted as a person would delete them.
QByteArray settingsFileHolding(const QString &path, const QList<AppInfo> &apps, const QList<GestureInfo> &gestures);

// The resident set of this process, in bytes, after the allocator gave back what it could.
qint64 residentBytes();
// The bytes the allocator has handed out and not yet got back.
qint64 heapBytesInUse();

// The program as it runs on a desktop, in one process: a settings file of its own in a private folder, the live
// stores with their saves, Qt's timers, the recognition pipeline over an input source that reaches no display,
// and the main window with every pane built as the program builds them. Only the desktop (workspace, permissions,
// panels) is doubled.
class ProgramAtTheBounds {
public:
    // `settingsPath` is the settings file to read and write (kept by the caller).
    explicit ProgramAtTheBounds(const QString &settingsPath);
    ~ProgramAtTheBounds();

    const shell::Bootstrap &bootstrap() const { return m_root->bootstrap(); }
    // Builds and shows the main window; returns once it is drawn.
    shell::MainWindow &showMainWindow();
    shell::MainWindow *mainWindow() const { return m_window.get(); }
    // The file the import command's open panel answers with next.
    void answerOpenPanelWith(const QString &path);
    // Lets every pending save go out.
    void flushSaves();

private:
    std::unique_ptr<UserDefaults> m_defaults;
    foundation::QtScheduler m_scheduler;
    foundation::NotificationCenter m_notifications;
    runtime::testing::FakeWorkspace m_workspace;
    runtime::testing::RecordingApplicationPresentation m_presentation;
    foundation::SystemWallClock m_wallClock;
    std::shared_ptr<grantel::doubles::FixedPermissionChecker> m_checker;
    std::shared_ptr<features::LocalizedStringLookup> m_strings;
    std::shared_ptr<sorvel::testing::FakeInputEventSource> m_inputSource =
        std::make_shared<sorvel::testing::FakeInputEventSource>();
    std::unique_ptr<shell::CompositionRoot> m_root;

    std::shared_ptr<runtime::RunningApplicationCenter> m_applicationCenter;
    std::shared_ptr<features::RunningAppsStoreBox> m_runningApps;
    ui::testing::InMemoryApplicationIconLookup m_iconLookup;
    ui::AppIconProvider m_icons{m_iconLookup};
    runtime::WorkspaceApplicationQuery m_applicationQuery{m_workspace};
    features::SystemActionPasteboard m_pasteboard;
    features::testing::RecordingOpenPanelProvider m_openPanel;
    features::testing::RecordingSavePanelProvider m_savePanel;
    std::shared_ptr<features::testing::RecordingOpenPanelProvider> m_importPanel =
        std::make_shared<features::testing::RecordingOpenPanelProvider>();
    std::unique_ptr<features::ImportConfirmationServices> m_importServices;
    std::unique_ptr<features::SidebarServices> m_sidebarServices;
    std::unique_ptr<features::GestureDetailServices> m_detailServices;
    std::unique_ptr<shell::MainWindow> m_window;
};

} // namespace sorvel::bench
