/*
 * Builds a real main window for tests on top of the platform doubles. The members are initialised
 * in declaration order, from the doubles and texts to the composition root and the services that
 * use it; makeMainWindow() then gathers them into the sidebar and detail services, the view model
 * and the pane makers. The panes share one ContentViewModel, through which a choice made in one
 * reaches the others. The pane makers hold this struct's address, so it must stay in place and
 * outlive the window.
 */
#pragma once

#include "shell/composition_root.h"
#include "shell/main_window.h"
#include "shell/main_window_import_sheet.h"
#include "shell/main_window_pane_bindings.h"
#include "shell/testing/shell_test_platform.h"

#include "features/gesture-list/gesture_import_confirmation_presenter.h"
#include "features/gesture-list/gestures_list_pane.h"
#include "features/gesture_detail/action_pasteboard.h"
#include "features/gesture_detail/gesture_detail_services.h"
#include "features/gesture_detail/gestures_detail_pane.h"
#include "features/services/application_list_panel.h"
#include "features/services/localizer.h"
#include "features/services/running_apps_store_box.h"
#include "features/services/string_tables.h"
#include "features/services/testing/recording_panel_providers.h"
#include "features/sidebar/application_selection.h"
#include "features/sidebar/application_sidebar_view.h"
#include "features/sidebar/sidebar_services.h"
#include "runtime/application_querying.h"
#include "runtime/running_application_center.h"
#include "sorvel/infrastructure/running_apps_store.h"
#include "sorvel/ui/app_icon_provider.h"
#include "sorvel/ui/testing/in_memory_application_icon_lookup.h"

#include <QApplication>

#include <memory>

namespace sorvel::shell::testing {

// The main window as the program makes it: its three panes over the composition root of the test platform, with the
// program's English texts. Panels are recorded, except the picker of applications, which shows its list of the
// entries in `installedApplications`.
struct ProgramMainWindow {
    std::unique_ptr<MainWindow> makeMainWindow() {
        const auto &boot = root->bootstrap();
        // Both service sets are members because the pane makers below read them when they are
        // called, not when they are created. A second call of this method replaces them.
        sidebarServices = std::make_unique<features::SidebarServices>(features::SidebarServices{
            *boot.registeredAppsStore, *runningApps, *boot.gesturesStore, doubles.defaults, *strings,
            doubles.notifications, doubles.scheduler, *boot.environmentValues, openPanel, savePanel,
            *boot.settingsNavigator, [](const QString &) {}, &applicationSelector, &icons});
        detailServices = std::make_unique<features::GestureDetailServices>(features::GestureDetailServices{
            *boot.gesturesStore, *boot.registeredAppsStore, *runningApps, *boot.gestureActionExecuting,
            *boot.environmentValues, applicationQuery, applicationPanel, pasteboard, doubles.defaults, *strings,
            doubles.scheduler, &icons});
        // The window takes this model over, so the makers below get it back as an argument instead
        // of capturing the local.
        auto model = std::make_unique<ContentViewModel>(ContentViewModel::Dependencies{
            &doubles.notifications, boot.registeredAppsStore, boot.importExportService, importPanel, strings,
            [](const QString &id) { return id; }, [](const QString &) {}, boot.freedMemory});
        MainWindowPanes panes;
        panes.makeSidebar = [this](ContentViewModel &model, QWidget *parent) -> QWidget * {
            return new features::ApplicationSidebarView(*sidebarServices, sidebarSelectionBinding(model), parent);
        };
        panes.makeGestureList = [this](ContentViewModel &model, QWidget *parent) -> QWidget * {
            // Asks the root again, since the outer reference is a local of makeMainWindow().
            const auto &boot = root->bootstrap();
            return new features::GesturesListPane(
                features::GesturesListPaneServices{
                    *boot.gesturesStore, *boot.registeredAppsStore, *boot.permissionsStore, *boot.gestureRecognizer,
                    *boot.environmentValues, doubles.defaults, *strings, doubles.notifications, doubles.scheduler},
                sidebarSelectionBinding(model), selectedGestureBinding(model), parent);
        };
        panes.makeGestureDetail = [this](ContentViewModel &model, QWidget *parent) -> QWidget * {
            auto *pane = new features::GesturesDetailPane(model.selectedGestureID(), *detailServices, parent);
            // The constructor sets the first gesture and this connection passes on later changes.
            // With the pane as context it ends when either side is destroyed, so the captured pane
            // and model are not used after that.
            QObject::connect(&model, &ContentViewModel::selectedGestureChanged, pane,
                             [pane, &model] { pane->setSelectedGestureID(model.selectedGestureID()); });
            return pane;
        };
        panes.makeImportSheet = [this](ContentViewModel &model, QWidget *parent) -> QDialog * {
            return makeMainWindowImportSheet(model, importServices, parent);
        };
        auto window = std::make_unique<MainWindow>(
            std::move(model), strings, std::move(panes),
            MainWindow::Commands{&doubles.notifications, boot.gestureRecognizer, {}, {}, {}});
        // Sized before it is shown, so the first layout already has 1100 by 680 to work with.
        window->resize(1100, 680);
        window->show();
        // Lets the queued show and layout events run, so the test receives a window that is
        // already laid out.
        QApplication::processEvents();
        return window;
    }

    // Swaps the table lookup of the doubles for the program's own texts, so that the root and the
    // panes use the same strings.
    ShellPlatform platform() {
        ShellPlatform result = doubles.platform();
        result.strings = strings;
        return result;
    }

    // Must come before root, whose initialiser calls platform() and so needs both the doubles and
    // the strings. Members are destroyed in reverse, which keeps the doubles until last.
    ShellTestPlatform doubles;
    std::shared_ptr<features::LocalizedStringLookup> strings = std::make_shared<features::LocalizedStringLookup>(
        std::make_shared<const features::StringTables>(features::StringTables::load()),
        [] { return QStringList{QStringLiteral("en")}; });
    std::unique_ptr<CompositionRoot> root = CompositionRoot::make(platform(), ShellTestPlatform::testModeEnvironment());

    std::shared_ptr<runtime::RunningApplicationCenter> applicationCenter =
        std::make_shared<runtime::RunningApplicationCenter>(doubles.workspace, doubles.scheduler);
    std::shared_ptr<features::RunningAppsStoreBox> runningApps = std::make_shared<features::RunningAppsStoreBox>(
        std::make_shared<RunningAppsStore>(applicationCenter, doubles.scheduler));
    ui::testing::InMemoryApplicationIconLookup iconLookup;
    ui::AppIconProvider icons{iconLookup};
    runtime::WorkspaceApplicationQuery applicationQuery{doubles.workspace};
    features::SystemActionPasteboard pasteboard;
    features::testing::RecordingOpenPanelProvider openPanel;
    features::testing::RecordingSavePanelProvider savePanel;
    std::shared_ptr<features::testing::RecordingOpenPanelProvider> importPanel =
        std::make_shared<features::testing::RecordingOpenPanelProvider>();
    QList<features::ApplicationListEntry> installedApplications;
    // The list is read through this whenever the function runs, so a test may fill
    // installedApplications after construction.
    features::ApplicationListOpenPanelProvider applicationPanel{openPanel, [this] { return installedApplications; },
                                                                *strings};
    features::ApplicationSelectionServiceAdapter applicationSelector{applicationPanel, *strings};
    // Takes the import service out of root, so it has to be declared after it.
    features::ImportConfirmationServices importServices{*root->bootstrap().importExportService, *strings,
                                                        doubles.scheduler};
    // Empty until makeMainWindow() fills them.
    std::unique_ptr<features::SidebarServices> sidebarServices;
    std::unique_ptr<features::GestureDetailServices> detailServices;
};

} // namespace sorvel::shell::testing
