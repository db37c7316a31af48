/*
 * Builds the sidebar's view model over in-memory stores and recording doubles, along with sample
 * records for tests to feed it. The fixture keeps each double as a public member and hands the
 * same objects to the model, so a test arranges state before acting and inspects the outcome
 * afterwards. Time moves only when the test drives the scheduler.
 */
#pragma once

#include "features/services/localizer.h"
#include "features/services/testing/in_memory_stores.h"
#include "features/services/testing/recording_panel_providers.h"
#include "features/sidebar/application_sidebar_view_model.h"
#include "features/sidebar/testing/sidebar_doubles.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/core/user_defaults.h"

#include <memory>

namespace sorvel::features::testing {

inline AppInfo makeApp(const QString &bundleIdentifier, const QString &displayName, bool enabled = true,
                       RequiredModifierKeys keys = RequiredModifierKeys::none()) {
    // Fields not set below keep the defaults of AppInfo.
    AppInfo app;
    app.bundleIdentifier = bundleIdentifier;
    app.displayName = displayName;
    app.isEnabled = enabled;
    app.requiredModifierKeys = keys;
    return app;
}

// A preview with one global gesture, so that it has something to confirm.
inline GestureImportPreview previewWithContent() {
    GestureImportPreview preview = GestureImportPreview::empty();
    GestureImportPreview::ScopeEntry entry;
    entry.id = QUuid::createUuid();
    GestureImportPreview::GestureEntry gesture;
    gesture.id = QUuid::createUuid();
    gesture.gesture =
        GestureInfo::make(QStringLiteral("Back"), {pellum::GestureDirection::left}, {}, GestureScope::global());
    gesture.displayName = QStringLiteral("Back");
    entry.gestures.append(gesture);
    // Appended once its gesture is in place, because the preview receives a copy: a gesture added
    // to `entry` later would not reach it.
    preview.entries.append(entry);
    return preview;
}

// Every service of the sidebar over doubles, with the program's English texts; the selection starts on the global
// scope.
struct SidebarFixture {
    // Members are initialised in declaration order, and later ones use earlier ones: `tables`
    // feeds `strings`, and each store feeds its box. Keep that order when adding a service.
    InMemoryUserDefaults defaults;
    std::shared_ptr<const StringTables> tables = std::make_shared<StringTables>(StringTables::load());
    LocalizedStringLookup strings{tables, [] { return QStringList{QStringLiteral("en")}; }};
    foundation::NotificationCenter notifications;
    std::shared_ptr<InMemoryRegisteredAppsStore> apps = std::make_shared<InMemoryRegisteredAppsStore>();
    RegisteredAppsStoreBox appsBox{apps};
    std::shared_ptr<InMemoryRunningAppsStore> running = std::make_shared<InMemoryRunningAppsStore>();
    RunningAppsStoreBox runningBox{running};
    std::shared_ptr<InMemoryGesturesStore> gestures = std::make_shared<InMemoryGesturesStore>();
    // Built over `gestures`, and it is this one that the box passes to the sidebar.
    std::shared_ptr<CountingGesturesStore> countingGestures = std::make_shared<CountingGesturesStore>(gestures);
    GesturesStoreBox gesturesBox{countingGestures};
    std::shared_ptr<RecordingImportExportService> importExport = std::make_shared<RecordingImportExportService>();
    EnvironmentValues environment;
    RecordingOpenPanelProvider openPanel;
    RecordingSavePanelProvider savePanel;
    SettingsNavigator navigator;
    QStringList openedWindows;
    ScriptedApplicationSelector selector;
    // Work scheduled here waits until the test calls runPending() or advance().
    foundation::ManualScheduler scheduler;

    // The initialisers are positional, so they must follow the field order of SidebarServices. The
    // window callback captures `this`, so the fixture must stay at its address while the callback
    // can still run.
    SidebarServices services{
        appsBox,   runningBox,    gesturesBox, defaults,
        strings,   notifications, scheduler,   environment,
        openPanel, savePanel,     navigator,   [this](const QString &identifier) { openedWindows.append(identifier); },
        &selector, nullptr};
    SidebarSelectionState selection{SidebarSelection::global()};
    // Declared last so that it is destroyed first, while the services and selection it was given
    // still exist.
    std::unique_ptr<ApplicationSidebarViewModel> model;

    SidebarFixture() {
        environment.setImportExportService(importExport);
        // Made in the constructor body rather than by an initialiser, so that the import and
        // export service is already in the environment.
        model = std::make_unique<ApplicationSidebarViewModel>(services, selection.binding());
    }

    QString text(const QString &key, const QString &table = QStringLiteral("Shared")) const {
        return strings.string(key, table);
    }
};

} // namespace sorvel::features::testing
