// Pictures of every screen as the user meets it, with the program's English texts and a few applications and
// gestures, for a person to look at. ctest runs this executable twice, at scale 1 and at QT_SCALE_FACTOR=2; each
// picture's name carries its scale. The checks are the ones a picture alone would not show.

#include "shell/content_view.h"
#include "shell/main_window.h"
#include "shell/main_window_import_sheet.h"
#include "shell/main_window_pane_bindings.h"
#include "shell/menu_bar_menu.h"
#include "shell/menu_bar_menu_model.h"
#include "shell/permissions_window_factory.h"
#include "shell/testing/program_main_window.h"
#include "shell/testing/shell_test_platform.h"

#include "features/gesture-list/gesture_import_confirmation_presenter.h"
#include "features/gesture-list/gestures_list_pane.h"
#include "features/gesture-list/gestures_list_view.h"
#include "features/gesture_actions/gesture_action_catalog.h"
#include "features/gesture_actions/gesture_action_parameter_sheet_model.h"
#include "features/gesture_detail/action_pasteboard.h"
#include "features/gesture_detail/gesture_detail_services.h"
#include "features/gesture_detail/gestures_detail_pane.h"
#include "features/gesture_detail/gestures_detail_view.h"
#include "features/gesture_detail/gestures_editor_view.h"
#include "features/services/localizer.h"
#include "features/services/running_apps_store_box.h"
#include "features/services/string_tables.h"
#include "features/services/testing/recording_desktop_services.h"
#include "features/services/testing/recording_panel_providers.h"
#include "features/settings/settings_root_view.h"
#include "features/settings/settings_services.h"
#include "features/settings/testing/settings_doubles.h"
#include "features/sidebar/application_sidebar_view.h"
#include "features/sidebar/sidebar_services.h"
#include "ordane/testing/recording_desktop_services.h"
#include "runtime/application_querying.h"
#include "runtime/running_application_center.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/infrastructure/gesture_action_executor.h"
#include "sorvel/infrastructure/running_apps_store.h"
#include "sorvel/ui/app_icon_provider.h"
#include "sorvel/ui/notice_banner.h"
#include "sorvel/ui/symbol_icons.h"
#include "sorvel/ui/testing/in_memory_application_icon_lookup.h"
#include "testing/test_artifacts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

using pellum::GestureDirection;
using testing::ShellTestPlatform;

QString picturePath(const QString &name) {
    const int scale = qRound(qApp->devicePixelRatio());
    return testing_support::testArtifactPath(QStringLiteral("%1@%2x.png").arg(name).arg(scale));
}

// Pending events are handled first, so that queued layout and updates are in the picture. grab()
// renders the widget itself and not the screen, which is why menus that were never opened can be
// pictured too. The ASSERT leaves only this function: after a null picture the calling test goes
// on.
void savePicture(QWidget &widget, const QString &name) {
    QApplication::processEvents();
    const QPixmap picture = widget.grab();
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    EXPECT_TRUE(picture.save(picturePath(name))) << name.toStdString();
}

// The visible top-level widget of a type that is not `except`, or null.
template <typename Widget> Widget *visibleTopLevel(const QWidget *except = nullptr) {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *typed = qobject_cast<Widget *>(widget); typed && typed != except && typed->isVisible()) {
            return typed;
        }
    }
    return nullptr;
}

QIcon drawnApplicationIcon(const QColor &color) {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(4, 4, 56, 56));
    return QIcon(pixmap);
}

AppInfo application(const QString &bundleIdentifier, const QString &name, bool enabled) {
    AppInfo app;
    app.bundleIdentifier = bundleIdentifier;
    app.displayName = name;
    app.isEnabled = enabled;
    return app;
}

// The main window and its sheets as the program makes them, with a few gestures of an application.
class ScreenshotTest : public ::testing::Test, public testing::ProgramMainWindow {
protected:
    // The bases and the members declared below are initialised before this body runs, so root and
    // firefox can be used here. Each test starts with two registered applications, a count that
    // the test of the refused import depends on, and with two gestures in Firefox's scope.
    ScreenshotTest() {
        iconLookup.icons.insert(firefox.bundleIdentifier, drawnApplicationIcon(QColor(0xe6, 0x60, 0x00)));
        const auto &boot = root->bootstrap();
        boot.registeredAppsStore->add(firefox);
        boot.registeredAppsStore->add(xterm);
        boot.gesturesStore->add(GestureInfo::make(
            QStringLiteral("Reload Page"), {GestureDirection::down, GestureDirection::up},
            {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘ + R"))),
             GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org/docs")))},
            GestureScope::app(firefox.bundleIdentifier)));
        boot.gesturesStore->add(GestureInfo::make(QStringLiteral("Open Downloads"),
                                                  {GestureDirection::down, GestureDirection::right},
                                                  {GestureAction::core(ordane::Action::openFolder(QDir::homePath()))},
                                                  GestureScope::app(firefox.bundleIdentifier)));
    }

    // A scope without gestures gives a null id, since first() must not be called on an empty list.
    QUuid firstGestureOf(const GestureScope &scope) const {
        const auto gestures = root->bootstrap().gesturesStore->gestures(scope);
        return gestures.isEmpty() ? QUuid() : gestures.first().id;
    }

    // Needs Firefox to be registered, as the constructor sees to, because the result of the lookup
    // is dereferenced unchecked. Events are processed at the end so that the panes can follow the
    // new selection before a test searches them for widgets.
    void selectFirefoxGesture(MainWindow &window) {
        window.model().setSelection(
            SidebarSelection::app(*root->bootstrap().registeredAppsStore->app(firefox.bundleIdentifier)));
        window.model().setSelectedGestureID(firstGestureOf(GestureScope::app(firefox.bundleIdentifier)));
        QApplication::processEvents();
    }

    // The fields are filled by position, so this list has to follow the order in which
    // SettingsServices declares them. The version and the build number are neighbours of the same
    // type: swapping them would still compile, and only the check for "Version 1.4.2 (52)" in the
    // settings test would show it.
    features::SettingsServices settingsServices() {
        const auto &boot = root->bootstrap();
        return features::SettingsServices{doubles.defaults,
                                          *strings,
                                          doubles.notifications,
                                          doubles.scheduler,
                                          *boot.gestureRecognizer,
                                          boot.gestureRecognizer,
                                          *boot.registeredAppsStore,
                                          *boot.permissionsStore,
                                          *boot.settingsNavigator,
                                          doubles.presentation,
                                          loginItems,
                                          opener,
                                          openPanel,
                                          savePanel,
                                          *boot.environmentValues,
                                          clipboard,
                                          nullptr,
                                          [] {},
                                          {},
                                          QStringLiteral("1.4.2"),
                                          QStringLiteral("52"),
                                          {}};
    }

    const AppInfo firefox = application(QStringLiteral("firefox-esr"), QStringLiteral("Firefox"), true);
    // Disabled on purpose: the sidebar test pictures the menu of a disabled application. It finds
    // the row through this identifier, as sidebar-app-row-xterm.
    const AppInfo xterm = application(QStringLiteral("xterm"), QStringLiteral("XTerm"), false);
    features::testing::InMemoryLoginItemService loginItems;
    features::testing::RecordingApplicationOpener opener;
    features::testing::RecordingTextClipboard clipboard;
};

TEST_F(ScreenshotTest, MainWindowWithTheGlobalGesturesAndAnApplications) {
    auto window = makeMainWindow();
    window->model().setSelectedGestureID(firstGestureOf(GestureScope::global()));
    savePicture(*window, QStringLiteral("main-window-global"));

    selectFirefoxGesture(*window);
    // The toggle is optional here: if the action is not found, the application's picture is still
    // taken, with the list as it stands.
    if (auto *inherited = window->findChild<QAction *>(QStringLiteral("gestures-list-toggle-inherited"))) {
        inherited->trigger();
    }
    savePicture(*window, QStringLiteral("main-window-application"));
}

TEST_F(ScreenshotTest, GestureEditorSheet) {
    auto window = makeMainWindow();
    selectFirefoxGesture(*window);
    auto *add = window->findChild<QAction *>(QStringLiteral("gestures-list-add"));
    ASSERT_NE(add, nullptr);
    add->trigger();
    QApplication::processEvents();
    auto *editor = window->findChild<features::GesturesEditorView *>();
    ASSERT_NE(editor, nullptr);
    // findChild also returns hidden children, so finding the editor does not prove that the sheet
    // is open.
    ASSERT_TRUE(editor->isVisible());
    savePicture(*editor, QStringLiteral("gesture-editor-new"));
}

// Triggers the entries of the add menu one after another and pictures each parameter sheet that
// opens. Entries that open no sheet are passed over, so the number of pictures depends on the
// menu, and the final check only asks for one at least.
TEST_F(ScreenshotTest, ActionParameterSheetsFromTheAddMenu) {
    auto window = makeMainWindow();
    selectFirefoxGesture(*window);
    auto *addButton = window->findChild<QToolButton *>(QStringLiteral("actions-add"));
    ASSERT_NE(addButton, nullptr);
    ASSERT_NE(addButton->menu(), nullptr);
    // The menu is never opened here, so the signal is emitted by hand; whatever is connected to it
    // runs as on a real opening, before the entries are listed.
    Q_EMIT addButton->menu()->aboutToShow();
    auto *detail = window->findChild<features::GesturesDetailView *>();
    ASSERT_NE(detail, nullptr);
    int sheets = 0;
    for (QAction *item : addButton->menu()->findChildren<QAction *>()) {
        // findChildren searches recursively, so entries of nested submenus can turn up in the same
        // list. An action that carries a submenu is only the way into it and is skipped.
        if (!item->objectName().startsWith(u"actions-add-") || item->menu()) {
            continue;
        }
        item->trigger();
        QApplication::processEvents();
        if (auto *sheet = detail->parameterSheet(); sheet && sheet->isVisible()) {
            // The prefix "actions-add-" is 12 characters long, so mid(12) keeps what follows it:
            // an entry named actions-add-x would be saved as action-sheet-x.
            savePicture(*sheet, QStringLiteral("action-sheet-") + item->objectName().mid(12));
            ++sheets;
            // Closes the sheet before the next entry is triggered; left open, it could be taken
            // for the sheet of an entry that has none.
            sheet->reject();
            QApplication::processEvents();
        }
    }
    EXPECT_GE(sheets, 1) << "at least the URL sheet";
}

// Takes the import through both outcomes. Firefox's gestures are exported to a temporary file and
// read back, which opens the confirmation sheet; then a file that is no export is chosen, which
// ends in the alert. The file choices come from answers queued on the panel double, so each has to
// be appended before its import is started.
TEST_F(ScreenshotTest, ImportSheetAndImportFailedAlert) {
    auto window = makeMainWindow();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gestures.sorvel"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(root->bootstrap().importExportService->makeExportData(
        root->bootstrap().gesturesStore->gestures(GestureScope::app(firefox.bundleIdentifier)), std::nullopt, false));
    // Closing flushes the buffered bytes to disk; the import opens the file by its path and could
    // otherwise read it incomplete.
    file.close();
    importPanel->answers.append(QUrl::fromLocalFile(path));
    window->model().importGesturesFromFile();
    QApplication::processEvents();
    ASSERT_NE(window->content().importSheet(), nullptr);
    savePicture(*window->content().importSheet(), QStringLiteral("import-sheet"));
    // The sheet is dismissed without importing, so that the second import starts with no sheet
    // open.
    window->content().importSheet()->reject();

    QFile broken(folder.filePath(QStringLiteral("broken.sorvel")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not gestures");
    broken.close();
    importPanel->answers.append(QUrl::fromLocalFile(broken.fileName()));
    window->model().importGesturesFromFile();
    QApplication::processEvents();
    auto *alert = window->content().alertBox();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->icon(), QMessageBox::Warning) << "a failed import is a warning";
    savePicture(*alert, QStringLiteral("alert-import-failed"));
}

// Two applications are registered: a preview that registers 999 more would pass the bound of 1,000, and applying
// it would refuse it whole. The sheet says so and offers no Import.
TEST_F(ScreenshotTest, ImportSheetOfMoreApplicationsThanFit) {
    auto window = makeMainWindow();
    QList<GestureExport> exports;
    // 2 registered and 999 new applications make 1,001, one more than the bound. The number in
    // each identifier keeps them distinct; with a shared identifier they would not count as 999
    // applications.
    for (int number = 0; number < 999; ++number) {
        const QString id = QStringLiteral("org.example.Tool%1").arg(number);
        exports.append(
            GestureExport{{GestureInfo::make(QStringLiteral("Close"), {GestureDirection::down},
                                             {GestureAction::core(ordane::Action::copy())}, GestureScope::app(id))},
                          application(id, QStringLiteral("Tool %1").arg(number), true),
                          std::nullopt,
                          {},
                          std::nullopt});
    }
    // The preview is handed to the model directly, so this test needs neither a file nor an answer
    // from the open panel.
    window->model().setImportPreview(root->bootstrap().importExportService->preparePreview(exports, std::nullopt));
    QApplication::processEvents();
    auto *sheet = window->content().importSheet();
    ASSERT_NE(sheet, nullptr);
    auto *import = sheet->findChild<QPushButton *>(QStringLiteral("import-confirmation-apply"));
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(import->isEnabled());
    auto *refusal = sheet->findChild<QLabel *>(QStringLiteral("import-confirmation-refusal"));
    ASSERT_NE(refusal, nullptr);
    // The bound is formatted with the current locale, as the expected text must carry the same
    // group separator as the label: "1,000" in English, but other characters elsewhere.
    EXPECT_TRUE(refusal->text().contains(QLocale().toString(1'000))) << refusal->text().toStdString();
    savePicture(*sheet, QStringLiteral("import-sheet-refused"));
    sheet->reject();
}

TEST_F(ScreenshotTest, SidebarMenuAndRemoveConfirmationOfADisabledApplication) {
    auto window = makeMainWindow();
    auto *sidebar = window->findChild<features::ApplicationSidebarView *>();
    ASSERT_NE(sidebar, nullptr);
    QListWidgetItem *row = nullptr;
    // The rows are told apart by the object name of the widget set on each item. itemWidget()
    // returns null for an item that has none, hence the check before the name is read.
    for (int index = 0; index < sidebar->list()->count(); ++index) {
        auto *widget = sidebar->list()->itemWidget(sidebar->list()->item(index));
        if (widget && widget->objectName() == u"sidebar-app-row-xterm") {
            row = sidebar->list()->item(index);
        }
    }
    ASSERT_NE(row, nullptr);
    // The caller owns the returned menu, so it is held in a unique_ptr and deleted when the test
    // ends.
    std::unique_ptr<QMenu> menu(sidebar->contextMenuForItem(row));
    ASSERT_NE(menu, nullptr);
    // A menu normally gets its size when it pops up. This one is only grabbed, so it has to be
    // sized by hand first.
    menu->adjustSize();
    savePicture(*menu, QStringLiteral("sidebar-menu-disabled-application"));

    window->model().setSelection(SidebarSelection::app(xterm));
    // The notification is posted with no application named, so the selection made just before
    // decides which one the confirmation is about. Keep the two in this order.
    doubles.notifications.post(NotificationNames::deleteApp);
    QApplication::processEvents();
    ASSERT_NE(sidebar->deleteConfirmationBox(), nullptr);
    savePicture(*sidebar->deleteConfirmationBox(), QStringLiteral("alert-remove-application"));
    sidebar->deleteConfirmationBox()->reject();
}

// Pictures each settings page, then the appearance page with a thick stroke, and last the about
// panel reached from the support page. Pages are changed through the bootstrap's navigator, the
// same object that settingsServices() gives to the view, so the view follows without any clicks.
TEST_F(ScreenshotTest, SettingsPagesAndAbout) {
    // As the program sets it at start, for the about panel.
    QApplication::setWindowIcon(menuBarIcon(1.0));
    // Declared before the view, so that it is destroyed after it.
    auto services = settingsServices();
    features::SettingsRootView settings(services);
    settings.resize(900, 640);
    settings.show();
    for (const auto category : features::allSettingsCategories()) {
        root->bootstrap().settingsNavigator->navigate(category);
        QApplication::processEvents();
        // The category's raw value becomes part of the file name, so a new category gets its own
        // picture without a change here.
        savePicture(settings, QStringLiteral("settings-") + features::rawValue(category));
    }
    // The widest stroke the slider offers, in the preview.
    root->bootstrap().settingsNavigator->navigate(features::SettingsCategory::appearance);
    settings.findChild<QSlider *>(QStringLiteral("settings-appearance-line-width"))->setValue(16);
    savePicture(settings, QStringLiteral("settings-appearance-widest-stroke"));
    // The label checked below counts as visible only while its page is shown, so the support page
    // has to be opened first.
    root->bootstrap().settingsNavigator->navigate(features::SettingsCategory::support);

    auto *version = settings.findChild<QLabel *>(QStringLiteral("settings-support-version"));
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->isVisible());
    EXPECT_EQ(version->text(), u"Version 1.4.2 (52)") << "the support page shows the version";

    auto *about = settings.findChild<QPushButton *>(QStringLiteral("settings-support-about"));
    ASSERT_NE(about, nullptr);
    about->click();
    QApplication::processEvents();
    auto *panel = settings.findChild<QMessageBox *>(QStringLiteral("settings-support-about-panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->informativeText().contains(u"1.4.2"));
    // The program's icon is drawn for the panel's size on its screen, not enlarged from a smaller picture.
    EXPECT_EQ(panel->iconPixmap().size(), QSize(64, 64) * panel->devicePixelRatio());
    savePicture(*panel, QStringLiteral("about"));
    panel->close();
}

TEST_F(ScreenshotTest, PermissionsWindow) {
    auto window = PermissionsWindowFactory::makeDashboard(root->bootstrap().permissionsStore, strings, doubles.checker,
                                                          doubles.scheduler);
    window->show();
    // Runs the work that showing the window put on the manual scheduler; it does not run by
    // itself, and the picture would miss its effect.
    doubles.scheduler.runPending();
    QApplication::processEvents();
    savePicture(*window, QStringLiteral("permissions-window"));
}

// An Open Application whose application was removed meanwhile: the notice names it as the user registered it.
TEST_F(ScreenshotTest, NoticeOfAnApplicationThatIsNoLongerInstalled) {
    struct BoardNotifier final : runtime::DesktopNotifying {
        explicit BoardNotifier(ui::NoticeBoard &board) : board(board) {}
        void notify(const runtime::DesktopNotification &notification) override {
            board.post({notification.summary, notification.body});
        }
        // Held by reference, so the board must outlive the notifier. The test declares the board
        // before the executor, which is therefore destroyed first.
        ui::NoticeBoard &board;
    };
    const auto &boot = root->bootstrap();
    boot.registeredAppsStore->add(
        application(QStringLiteral("org.gnome.Evolution"), QStringLiteral("Evolution"), true));
    ui::NoticeBoard board;
    ordane::doubles::RecordingDesktopServices desktop;
    GestureActionExecutor executor(GestureActionExecutor::Dependencies{
        nullptr, [] {}, &doubles.notifications, &doubles.scheduler, boot.permissionCoordinator, doubles.checker,
        [&](ordane::ActionExecutorConfig configuration) {
            // A real action executor, but with the desktop double's dependencies and the manual
            // scheduler, so its steps advance only when the loop below runs them.
            return std::make_unique<ordane::ActionExecutor>(std::move(configuration), desktop.dependencies(),
                                                            doubles.scheduler);
        },
        LogChannel::disabled(), std::make_shared<BoardNotifier>(board), strings,
        [this](const GestureAction &action) {
            return features::GestureActionCatalog::localizedTitle(action, *strings);
        },
        [this, &boot](const QString &id) {
            // Turns the identifier into a display name using the registered applications, so
            // org.gnome.Evolution reads as "Evolution" in the notice.
            return features::GestureActionParameterSheetModel::applicationDisplayName(
                id, boot.registeredAppsStore->base(), applicationQuery);
        }});
    executor.execute(GestureAction::core(ordane::Action::launchApplication(QStringLiteral("org.gnome.Evolution"))),
                     executor.beginGestureRun(QStringLiteral("Open Mail")));
    // Running one step can queue the next, so the scheduler is run until nothing is pending. The
    // limit of 20 turns keeps work that schedules itself again from hanging the test.
    for (int turn = 0; turn < 20 && doubles.scheduler.pendingCount() > 0; ++turn) {
        doubles.scheduler.runPending();
    }
    // Checked before the body is read, because the board may hold no notice.
    ASSERT_TRUE(board.notice());
    EXPECT_EQ(board.notice()->body, QStringLiteral("Evolution is no longer installed."));

    auto window = makeMainWindow();
    window->showAboveContent(new ui::NoticeBanner(board, strings));
    savePicture(*window, QStringLiteral("notice-application-removed"));
}

TEST_F(ScreenshotTest, TrayMenu) {
    auto &recognizer = *root->bootstrap().gestureRecognizer;
    MenuBarExtraMenuModel model(recognizer, *root->bootstrap().permissionsStore, doubles.defaults, doubles.scheduler,
                                {});
    MenuBarExtra extra(model, recognizer, *root->bootstrap().permissionsStore, strings);
    // The menu is built and sized by explicit calls, since nothing opens it from a tray here and
    // savePicture() only grabs it.
    extra.rebuild();
    extra.menu()->adjustSize();
    savePicture(*extra.menu(), QStringLiteral("tray-menu"));
}

} // namespace
} // namespace sorvel::shell
