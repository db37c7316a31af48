/*
 * Runs the real widgets over a test-mode root and checks that window and model follow each other:
 * a preview or an alert in the model opens a dialog, closing the dialog clears it in the model,
 * and the selection switches the delete command. Menu commands leave the window as notifications
 * or through the callbacks in its Commands, which the tests record. The panes are factories, so a
 * test can put a plain QDialog or the real import sheet in the same place. Delayed work is run by
 * hand: the scheduler for the import and the freed heap, Qt's deferred deletion for a closed
 * sheet.
 */
#include "shell/content_view.h"
#include "shell/main_window.h"
#include "shell/main_window_import_sheet.h"
#include "shell/shell_environment.h"
#include "shell/testing/shell_test_platform.h"

#include "features/gesture-list/gesture_import_confirmation_sheet.h"
#include "features/services/localizer.h"
#include "features/services/string_tables.h"
#include "features/services/testing/recording_panel_providers.h"
#include "sorvel/core/notification_names.h"
#include "testing/test_artifacts.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

using testing::ShellTestPlatform;

struct ContentViewTest : ::testing::Test {
    ContentViewTest() { root = CompositionRoot::make(doubles.platform(), ShellTestPlatform::testModeEnvironment()); }
    // The open panel made here cannot be reached from outside, so a test that has to answer it
    // builds its own model. The name lookup returns the identifier as it is, and requests for
    // windows are dropped.
    std::unique_ptr<ContentViewModel> makeModel() {
        return std::make_unique<ContentViewModel>(ContentViewModel::Dependencies{
            &doubles.notifications, root->bootstrap().registeredAppsStore, root->bootstrap().importExportService,
            std::make_shared<features::testing::RecordingOpenPanelProvider>(), doubles.strings,
            [](const QString &id) { return id; }, [](const QString &) {}, root->bootstrap().freedMemory});
    }
    // A main window with the program's own texts, as the user sees them.
    std::unique_ptr<MainWindow> makeWindowWithProgramTexts() {
        // The language is fixed to English, so texts and menu keys do not depend on the settings
        // of the machine.
        auto strings = std::make_shared<features::LocalizedStringLookup>(
            std::make_shared<const features::StringTables>(features::StringTables::load()),
            [] { return QStringList{QStringLiteral("en")}; });
        return std::make_unique<MainWindow>(
            makeModel(), strings, MainWindowPanes{},
            MainWindow::Commands{&doubles.notifications, root->bootstrap().gestureRecognizer, {}, {}, {}});
    }

    // The root is built from the doubles and is destroyed before them, as members go in reverse
    // order.
    ShellTestPlatform doubles;
    std::unique_ptr<CompositionRoot> root;
};

TEST_F(ContentViewTest, ThreeColumnsThatNeverShrinkBelowTheirMinimums) {
    auto model = makeModel();
    MainWindowPanes panes;
    // One factory is given and the others stay empty. The view has to fill the other columns with
    // placeholders and name the columns itself, since this label carries no object name.
    panes.makeSidebar = [](ContentViewModel &, QWidget *parent) { return new QLabel(QStringLiteral("apps"), parent); };
    ContentView view(*model, doubles.strings, panes);

    // The columns need 200 + 300 + 300 = 800 in width, which leaves 100 for the handles and for
    // growth. At scale 2 the height takes 880 of 1080 lines.
    EXPECT_EQ(view.minimumSize(), QSize(900, 440)) << "short enough for a 1080-line screen at scale 2";
    ASSERT_EQ(view.splitter()->count(), 3);
    // A splitter normally lets a column be dragged down to nothing in spite of its minimum width.
    // Turning that off is what makes the minimums below hold.
    EXPECT_FALSE(view.splitter()->childrenCollapsible());
    EXPECT_EQ(view.splitter()->widget(0)->minimumWidth(), 200);
    EXPECT_EQ(view.splitter()->widget(1)->minimumWidth(), 300);
    EXPECT_EQ(view.splitter()->widget(2)->minimumWidth(), 300);
    EXPECT_EQ(view.splitter()->widget(0)->objectName(), u"main-sidebar");
    EXPECT_EQ(view.splitter()->widget(1)->objectName(), u"main-gesture-list") << "a placeholder keeps its place";
}

TEST_F(ContentViewTest, APreviewOpensTheSheetAndClosingItDropsThePreview) {
    auto model = makeModel();
    MainWindowPanes panes;
    int sheetsMade = 0;
    // The counter shows how often the view asks for a sheet. The view passes a parent, so the
    // dialog is freed with it at the latest.
    panes.makeImportSheet = [&](ContentViewModel &, QWidget *parent) {
        ++sheetsMade;
        return new QDialog(parent);
    };
    ContentView view(*model, doubles.strings, panes);
    view.show();

    // An empty preview is enough here: the view reacts to a preview being present, not to what it
    // holds.
    model->setImportPreview(GestureImportPreview{});
    ASSERT_NE(view.importSheet(), nullptr);
    EXPECT_TRUE(view.importSheet()->isVisible());
    view.importSheet()->reject();
    EXPECT_FALSE(model->importPreview());
    // Closing changes the preview in the model once more, and that change must not open a second
    // sheet.
    EXPECT_EQ(sheetsMade, 1);
}

// The freed heap goes back once the sheet of a large import is gone (its preview and rows freed with it), not while
// it is open, and not after a small one.
TEST_F(ContentViewTest, TheSheetOfALargeImportHandsTheFreedMemoryBackOnceItIsGone) {
    const auto &freedMemory = *root->bootstrap().freedMemory;
    // Requests left from building the root are cleared first, so the ones seen in the loop come
    // from the sheets.
    doubles.scheduler.runPending();
    ASSERT_FALSE(freedMemory.isPending()) << "nothing asked for at start";
    // One scope entry holds the given number of default-made gestures. Their number is what sets
    // the two cases below apart, so their contents do not matter.
    const auto previewOf = [](qsizetype gestures) {
        GestureImportPreview preview;
        preview.entries.append(GestureImportPreview::ScopeEntry{});
        preview.entries.front().gestures.resize(gestures);
        return preview;
    };
    auto model = makeModel();
    MainWindowPanes panes;
    panes.makeImportSheet = [](ContentViewModel &, QWidget *parent) { return new QDialog(parent); };
    ContentView view(*model, doubles.strings, panes);
    view.show();

    // The small import goes first, so no request from the large one can still be pending when the
    // small one is checked.
    for (const auto &[gestures, handsBack] : {std::pair{qsizetype(3), false}, std::pair{qsizetype(2'000), true}}) {
        model->setImportPreview(previewOf(gestures));
        // A QPointer turns null when its object is deleted, which lets the test see when the sheet
        // is really gone. A plain pointer would be left dangling.
        const QPointer<QDialog> sheet = view.importSheet();
        ASSERT_NE(sheet, nullptr);
        sheet->reject();
        EXPECT_FALSE(freedMemory.isPending()) << gestures << ": not before the sheet is gone";
        // Qt frees a closed sheet through a deferred delete event. No event loop runs here, so the
        // event is sent by hand; the null receiver means the objects of this thread that have one
        // waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(sheet.isNull());
        EXPECT_EQ(freedMemory.isPending(), handsBack) << gestures;
        // The result is the number of tasks run: one for 2,000 gestures, none for 3. The run also
        // leaves nothing pending for the next pass.
        EXPECT_EQ(doubles.scheduler.runPending(), handsBack ? 1 : 0) << gestures;
    }
}

TEST_F(ContentViewTest, ASecondImportWhileTheSheetIsOpenShowsAndAppliesTheNewPreview) {
    // The test keeps this panel because it must queue a file for each of the two imports.
    auto panel = std::make_shared<features::testing::RecordingOpenPanelProvider>();
    ContentViewModel model(ContentViewModel::Dependencies{
        &doubles.notifications, root->bootstrap().registeredAppsStore, root->bootstrap().importExportService, panel,
        doubles.strings, [](const QString &id) { return id; }, [](const QString &) {}, root->bootstrap().freedMemory});
    MainWindowPanes panes;
    // This is the sheet the program itself uses. It gets the doubles' scheduler, so the import it
    // starts waits until the test runs it.
    panes.makeImportSheet = [this](ContentViewModel &model, QWidget *parent) {
        return makeMainWindowImportSheet(
            model, {*root->bootstrap().importExportService, *doubles.strings, doubles.scheduler}, parent);
    };
    ContentView view(model, doubles.strings, panes);
    view.show();

    QTemporaryDir folder;
    // Writes an export, queues it as the panel's next answer and starts the import. The file is
    // closed before that, so it is complete when read, and the preview is there when the lambda
    // returns.
    const auto importFile = [&](const QString &name, const QList<GestureInfo> &gestures) {
        const QString path = folder.filePath(name + QStringLiteral(".sorvel"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(root->bootstrap().importExportService->makeExportData(gestures, std::nullopt, false));
        file.close();
        panel->answers.append(QUrl::fromLocalFile(path));
        model.importGesturesFromFile();
    };
    using pellum::GestureDirection;
    const auto gesture = [](const char *name, QList<GestureDirection> pattern) {
        return GestureInfo::make(QString::fromLatin1(name), pattern, {}, GestureScope::global());
    };
    importFile(QStringLiteral("first"), {gesture("One", {GestureDirection::upLeft, GestureDirection::downLeft})});
    // The cast gives null for another kind of dialog, and the confirmation view below exists on
    // this one alone.
    auto *sheet = qobject_cast<features::GestureImportConfirmationSheet *>(view.importSheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->confirmationView(), nullptr);
    // Kept to compare with the content after the second import, which has to be built anew inside
    // the same sheet.
    const auto firstContent = sheet->confirmationView()->content();

    importFile(QStringLiteral("second"), {gesture("Two", {GestureDirection::upRight, GestureDirection::downRight}),
                                          gesture("Three", {GestureDirection::downRight, GestureDirection::upRight})});
    ASSERT_EQ(view.importSheet(), sheet) << "the open sheet stays";
    ASSERT_NE(sheet->confirmationView(), nullptr);
    EXPECT_NE(sheet->confirmationView()->content(), firstContent) << "the sheet shows the preview Import applies";

    const auto &store = *root->bootstrap().gesturesStore;
    // The store already holds the default global gestures, so the result is measured from this
    // number.
    const auto before = store.gestures(GestureScope::global()).size();
    sheet->confirmationView()->importButton()->click();
    // Applying waits on the scheduler, so the store is unchanged by the click alone as far as this
    // test relies on it.
    doubles.scheduler.runPending();
    // Two more means "Two" and "Three" from the second file. Applying the first preview would add
    // one, and applying both would add three.
    EXPECT_EQ(store.gestures(GestureScope::global()).size(), before + 2);
    EXPECT_FALSE(model.importPreview());
}

TEST_F(ContentViewTest, TheAlertShowsItsTextsAndDismissingItClearsIt) {
    auto model = makeModel();
    ContentView view(*model, doubles.strings, {});
    view.show();
    // The last argument marks a failure and gives the warning icon. The second alert below leaves
    // it out and gets the information icon.
    model->setImportExportAlert(
        features::ImportExportAlertMessage(QStringLiteral("Import Failed"), QStringLiteral("<b>bad</b> file"), true));
    ASSERT_NE(view.alertBox(), nullptr);
    EXPECT_EQ(view.alertBox()->text(), u"Import Failed");
    EXPECT_EQ(view.alertBox()->informativeText(), u"<b>bad</b> file");
    // An alert can carry text from outside the program, so markup has to appear as typed. With
    // automatic detection Qt could draw the tags as bold text.
    EXPECT_EQ(view.alertBox()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.alertBox()->icon(), QMessageBox::Warning);
    view.alertBox()->accept();
    EXPECT_FALSE(model->importExportAlert());

    // The first alert was dismissed before this one, so the view must be able to show another box
    // after closing one.
    model->setImportExportAlert(
        features::ImportExportAlertMessage(QStringLiteral("Export Succeeded"), QStringLiteral("Saved.")));
    ASSERT_NE(view.alertBox(), nullptr);
    EXPECT_EQ(view.alertBox()->icon(), QMessageBox::Information);
}

TEST_F(ContentViewTest, TheDeleteCommandFollowsTheSelectionAndTheToggleFollowsTheRecogniser) {
    // The empty functions in the Commands stand for features that are not there. The update
    // command stays disabled because of that, as checked at the end.
    MainWindow window(makeModel(), doubles.strings, {},
                      MainWindow::Commands{&doubles.notifications, root->bootstrap().gestureRecognizer, {}, {}, {}});
    int deletions = 0;
    auto token = doubles.notifications.observe(NotificationNames::deleteApp, [&](const auto &) { ++deletions; });

    // A new model is on the global scope, which is no application, so there is nothing to delete
    // yet.
    EXPECT_FALSE(window.deleteSelectedAppAction()->isEnabled());
    window.model().setSelection(SidebarSelection::app(AppInfo{QStringLiteral("a"), QStringLiteral("A"), true, {}}));
    EXPECT_TRUE(window.deleteSelectedAppAction()->isEnabled());
    window.deleteSelectedAppAction()->trigger();
    EXPECT_EQ(deletions, 1);
    window.model().setSelection(std::nullopt);
    EXPECT_FALSE(window.deleteSelectedAppAction()->isEnabled());

    // The text offers to enable gestures because the recogniser is off at this point.
    EXPECT_EQ(window.toggleRecognitionAction()->text(), u"Shared:shared.menu.status.enablegestures");
    // Qt's CTRL is the Command key on macOS, so this one sequence covers both kinds of keyboard.
    EXPECT_EQ(window.toggleRecognitionAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    EXPECT_FALSE(window.findChild<QAction *>(QStringLiteral("command-check-updates"))->isEnabled())
        << "without an update feed there is nothing to check";
}

TEST_F(ContentViewTest, TheMenuCommandsPostTheirNotificationsAndOpenTheirPages) {
    QStringList pages;
    int updateChecks = 0;
    MainWindow window(makeModel(), doubles.strings, {},
                      MainWindow::Commands{&doubles.notifications,
                                           root->bootstrap().gestureRecognizer,
                                           [&](const QString &page) { pages.append(page); },
                                           [&] { ++updateChecks; },
                                           {}});
    QStringList posted;
    // The tokens are kept here so that they outlive the turn of the loop that made them.
    std::vector<foundation::ObservationToken> tokens;
    for (const auto &name : {NotificationNames::openSettingsWindow, NotificationNames::openMainWindow,
                             ShellNotificationNames::openPermissionsWindow, NotificationNames::pasteGestures,
                             NotificationNames::importGestures}) {
        // The name is captured by value, since the list it comes from is gone after the loop,
        // while the callback runs later.
        tokens.push_back(doubles.notifications.observe(name, [&posted, name](const auto &) { posted.append(name); }));
    }
    // A failed ASSERT leaves just this lambda, so a missing command is reported by name and the
    // commands after it are still tried.
    const auto trigger = [&](const char *name) {
        auto *action = window.findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    };
    // Seven commands give six notifications and one callback. Settings and support post the same
    // notification and differ in the page they ask for, while the update check posts nothing.
    trigger("command-settings");
    trigger("command-support");
    trigger("command-show-main");
    trigger("command-permissions");
    trigger("command-check-updates");
    // Edit ▸ Paste Gestures and Gestures ▸ Import Gestures from File… reach the gesture list's imports.
    trigger("command-paste-gestures");
    trigger("command-import-gestures");
    EXPECT_EQ(updateChecks, 1);
    EXPECT_EQ(pages, (QStringList{QStringLiteral("general"), QStringLiteral("support")}));
    // The whole list is compared, so the order and the double entry count too, not just that the
    // names were posted.
    EXPECT_EQ(posted, (QStringList{NotificationNames::openSettingsWindow, NotificationNames::openSettingsWindow,
                                   NotificationNames::openMainWindow, ShellNotificationNames::openPermissionsWindow,
                                   NotificationNames::pasteGestures, NotificationNames::importGestures}));
    EXPECT_EQ(window.findChild<QAction *>(QStringLiteral("command-settings"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(window.findChild<QAction *>(QStringLiteral("command-show-main"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_0));
}

TEST_F(ContentViewTest, TheProgramsCommandsWorkFromAnotherWindowWhileTheMainWindowIsHidden) {
    QStringList pages;
    MainWindow window(makeModel(), doubles.strings, {},
                      MainWindow::Commands{&doubles.notifications,
                                           root->bootstrap().gestureRecognizer,
                                           [&](const QString &page) { pages.append(page); },
                                           {},
                                           {}});
    int settingsOpened = 0;
    auto token =
        doubles.notifications.observe(NotificationNames::openSettingsWindow, [&](const auto &) { ++settingsOpened; });
    QWidget settings;
    // A shortcut of an action works in the windows that hold the action. Adding the program's
    // actions here is what makes the keys work while the main window is hidden.
    settings.addActions(window.applicationActions());
    settings.show();
    // Qt matches shortcuts against the active window, so the key presses below would be lost if
    // they came before the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    ASSERT_FALSE(window.isVisible());

    QTest::keyClick(&settings, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(pages, QStringList{QStringLiteral("general")});
    int toggles = 0;
    // The test counts the action's signal and not a change of the recogniser, which stays off in
    // test mode.
    QObject::connect(window.toggleRecognitionAction(), &QAction::triggered, [&] { ++toggles; });
    QTest::keyClick(&settings, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(toggles, 1) << "the Gestures menu's toggle";
    EXPECT_FALSE(window.applicationActions().contains(window.deleteSelectedAppAction()))
        << "deleting acts on the main window's own selection";
}

TEST_F(ContentViewTest, EveryMenuOfTheMenuBarOpensWithItsOwnAltKey) {
    // The program's own texts are needed, because the lookup of the doubles gives table and key
    // names, which carry no menu key marks.
    const auto shown = makeWindowWithProgramTexts();
    MainWindow &window = *shown;
    // Equal keys fall together in a set, so five menus of which two share a letter would leave
    // four entries and fail the comparison at the end.
    QSet<QKeySequence> keys;
    for (const QAction *menu : window.menuBar()->actions()) {
        // The letter after the ampersand becomes an Alt sequence: "&File" gives Alt+F. A title
        // without the mark gives an empty sequence.
        const QKeySequence key = QKeySequence::mnemonic(menu->text());
        EXPECT_FALSE(key.isEmpty()) << menu->text().toStdString();
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), window.menuBar()->actions().size());
}

TEST_F(ContentViewTest, Screenshot) {
    const auto shown = makeWindowWithProgramTexts();
    MainWindow &window = *shown;
    // A fixed size keeps pictures from different runs comparable. The width is the smallest the
    // content view allows.
    window.resize(900, 600);
    window.show();
    const QString path = testing_support::testArtifactPath(QStringLiteral("shell-main-window.png"));
    // The window draws itself into a picture, so other windows on the screen do not get into it.
    // The check covers drawing and saving; how the window looks is left to whoever opens the file.
    EXPECT_TRUE(window.grab().save(path));
}

} // namespace
} // namespace sorvel::shell
