/*
 * Gathers the services of a settings window, backed by test doubles, in one object. The doubles
 * are members of their own, and `services` is assembled from them, so a test can script a double,
 * let the view work through `services` and then read from the same double what happened. The
 * import service takes a different way and is reached through the environment. Changes to
 * `services` belong before the view is constructed.
 */
#pragma once

#include "features/services/registered_apps_store_box.h"
#include "features/services/system_permissions_store_box.h"
#include "features/services/testing/in_memory_stores.h"
#include "features/services/testing/recording_desktop_services.h"
#include "features/services/testing/recording_panel_providers.h"
#include "features/services/testing/scripted_import_export_service.h"
#include "features/settings/settings_services.h"
#include "features/settings/testing/settings_doubles.h"

#include "foundation/manual_scheduler.h"
#include "pellum/testing/stub_gesture_recognizer.h"
#include "runtime/testing/recording_application_presentation.h"
#include "sorvel/core/user_defaults.h"

#include <QTemporaryDir>

#include <memory>

namespace sorvel::features::testing {

// Every service of the settings window over doubles, with settings in a temporary file.
struct SettingsFixture {
    // Declared first and so destroyed last: the folder is removed together with this member, after
    // the defaults that keep their file in it are gone.
    QTemporaryDir directory;
    std::unique_ptr<SettingsUserDefaults> defaults =
        SettingsUserDefaults::iniFile(directory.filePath(QStringLiteral("settings.ini")));
    KeyStringLookup strings;
    foundation::NotificationCenter notifications;
    foundation::ManualScheduler scheduler;
    pellum::testing::StubGestureRecognizer recognizer;
    // The same store is handed to permissionsBox below. A refresh made through the box can
    // therefore be counted here.
    std::shared_ptr<FakeSystemPermissionsStore> permissions = std::make_shared<FakeSystemPermissionsStore>();
    RegisteredAppsStoreBox appsBox{std::make_shared<InMemoryRegisteredAppsStore>()};
    SystemPermissionsStoreBox permissionsBox{permissions};
    SettingsNavigator navigator;
    runtime::testing::RecordingApplicationPresentation presentation;
    InMemoryLoginItemService loginItems;
    RecordingApplicationOpener opener;
    RecordingOpenPanelProvider openPanel;
    RecordingSavePanelProvider savePanel;
    std::shared_ptr<ScriptedImportExportService> importExport = std::make_shared<ScriptedImportExportService>();
    EnvironmentValues environment;
    RecordingTextClipboard clipboard;
    int updateChecks = 0;

    // Members are initialised in the order of their declaration, so this one has to stay below
    // those it uses. The values are matched by position; the empty ones at the end are optional
    // parts, some of which the constructor fills in.
    SettingsServices services{*defaults,
                              strings,
                              notifications,
                              scheduler,
                              recognizer,
                              nullptr,
                              appsBox,
                              permissionsBox,
                              navigator,
                              presentation,
                              loginItems,
                              opener,
                              openPanel,
                              savePanel,
                              environment,
                              clipboard,
                              nullptr,
                              {},
                              {},
                              {},
                              {},
                              {}};

    SettingsFixture() {
        environment.setImportExportService(importExport);
        // The callback captures `this`, so the fixture has to stay at its address for as long as
        // the callback can be called.
        services.checkForUpdates = [this] { ++updateChecks; };
        services.version = QStringLiteral("1.4");
        services.build = QStringLiteral("52");
    }
};

} // namespace sorvel::features::testing
