/*
 * Drives the main window's model without a window. Selections, posted notifications and files
 * picked through a scripted open panel go in; the selection, the import preview, the alert and the
 * windows asked for are read back. The model works on the stores and services of a test-mode root,
 * so revealing a gesture really registers an application and an import really reads a file. The
 * files tried here end in three ways: an alert for text that is not JSON, a preview for gestures,
 * and neither for an empty list. An answer must be queued before the import starts, since a panel
 * without one acts as cancelled.
 */
#include "shell/content_view_model.h"
#include "shell/shell_environment.h"
#include "shell/testing/shell_test_platform.h"

#include "features/services/testing/recording_panel_providers.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/notification_names.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

using testing::ShellTestPlatform;

// The window's model over the test-mode composition root: real stores, boxes and import/export service.
struct ContentViewModelTest : ::testing::Test {
    ContentViewModelTest() {
        doubles.strings->set(QStringLiteral("import.error.title"), QStringLiteral("Import Failed"));
        // The error text takes the place of %1. The alert test below relies on the words in front
        // of it.
        doubles.strings->set(QStringLiteral("settings.data.import.error.format"),
                             QStringLiteral("The gestures could not be imported: %1"));
        root = CompositionRoot::make(doubles.platform(), ShellTestPlatform::testModeEnvironment());
        // The model comes last, because it takes the stores and the service from the root. The
        // name lookup puts "Name of " before the identifier, so a test can tell a looked-up name
        // from one that was already stored, and windows are noted down instead of opened.
        model = std::make_unique<ContentViewModel>(ContentViewModel::Dependencies{
            &doubles.notifications, root->bootstrap().registeredAppsStore, root->bootstrap().importExportService, panel,
            doubles.strings, [](const QString &id) { return QStringLiteral("Name of ") + id; },
            [this](const QString &id) { openedWindows.append(id); }, root->bootstrap().freedMemory});
    }

    // The counter gives each call a new file, import-1, import-2 and so on, so a second import
    // does not overwrite the first. The file closes when the function returns, which writes its
    // bytes out before the caller uses the address.
    QUrl writeFile(const QByteArray &contents) {
        const QString path = folder.filePath(QStringLiteral("import-%1.sorvel").arg(++files));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(contents);
        return QUrl::fromLocalFile(path);
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // model goes before the window list its callback writes to, the root and the doubles.
    ShellTestPlatform doubles;
    std::unique_ptr<CompositionRoot> root;
    // The test shares the panel with the model, to queue answers in it and to read the requests it
    // received.
    std::shared_ptr<features::testing::RecordingOpenPanelProvider> panel =
        std::make_shared<features::testing::RecordingOpenPanelProvider>();
    QStringList openedWindows;
    std::unique_ptr<ContentViewModel> model;
    QTemporaryDir folder;
    int files = 0;
};

// This record is not in the store by itself. Selecting it works without that, and a test that
// needs it registered adds it first.
const AppInfo editor{QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), true, {}};

TEST_F(ContentViewModelTest, AFreshWindowShowsTheGlobalScopeAndNothingElse) {
    EXPECT_EQ(model->selection(), SidebarSelection::global());
    EXPECT_EQ(model->selectedGestureID(), std::nullopt);
    EXPECT_FALSE(model->importPreview().has_value());
    EXPECT_FALSE(model->importExportAlert().has_value());
    EXPECT_FALSE(model->isApplyingImport());
}

TEST_F(ContentViewModelTest, AnotherSelectionClearsTheGestureAndTheSameOneChangesNothing) {
    const QUuid gesture = QUuid::createUuid();
    // The application is selected before the gesture, because a change of selection clears the
    // gesture.
    model->setSelection(SidebarSelection::app(editor));
    model->setSelectedGestureID(gesture);
    int changes = 0;
    // Counting starts after the setup, so the first selection above is not in the number.
    QObject::connect(model.get(), &ContentViewModel::selectionChanged, [&] { ++changes; });

    model->setSelection(SidebarSelection::app(editor));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(model->selectedGestureID(), gesture);

    model->setSelection(SidebarSelection::global());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model->selectedGestureID(), std::nullopt);
}

TEST_F(ContentViewModelTest, PracticeSelectsTheGlobalScopeOnlyWhenNothingIsSelected) {
    model->setSelection(SidebarSelection::app(editor));
    doubles.notifications.post(NotificationNames::startGesturePractice);
    EXPECT_EQ(model->selection(), SidebarSelection::app(editor));

    // An empty selection is not the global scope: it means that no row is chosen, and practice
    // fills in just that case.
    model->setSelection(std::nullopt);
    doubles.notifications.post(NotificationNames::startGesturePractice);
    EXPECT_EQ(model->selection(), SidebarSelection::global());
}

TEST_F(ContentViewModelTest, SettingsAndPermissionsNotificationsOpenTheirWindows) {
    doubles.notifications.post(NotificationNames::openSettingsWindow);
    doubles.notifications.post(ShellNotificationNames::openPermissionsWindow);
    EXPECT_EQ(openedWindows, (QStringList{AppConfiguration::Windows::settingsIdentifier,
                                          AppConfiguration::Windows::permissionsIdentifier}));
}

TEST_F(ContentViewModelTest, RevealingAGlobalGestureSelectsTheGlobalScopeAndTheGesture) {
    // The test starts from another scope, as a fresh model is already on the global one and the
    // check would pass without a reveal.
    model->setSelection(SidebarSelection::app(editor));
    const auto gesture =
        GestureInfo::make(QStringLiteral("Back"), {pellum::GestureDirection::left}, {}, GestureScope::global());
    doubles.notifications.post(NotificationNames::revealGesture, QVariant::fromValue(gesture));
    EXPECT_EQ(model->selection(), SidebarSelection::global());
    EXPECT_EQ(model->selectedGestureID(), gesture.id);
}

TEST_F(ContentViewModelTest, RevealingAGestureOfAnUnregisteredApplicationRegistersAndSelectsIt) {
    // The gesture brings an identifier but no application name, so the model has to get the name
    // through its lookup.
    const auto gesture = GestureInfo::make(QStringLiteral("Tab"), {pellum::GestureDirection::right}, {},
                                           GestureScope::app(QStringLiteral("org.example.Viewer")));
    model->revealGesture(gesture);

    const auto registered = root->bootstrap().registeredAppsStore->app(QStringLiteral("org.example.Viewer"));
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->displayName, u"Name of org.example.Viewer");
    // An application registered this way starts enabled and with no required modifier keys.
    EXPECT_TRUE(registered->isEnabled);
    EXPECT_EQ(registered->requiredModifierKeys, RequiredModifierKeys::none());
    // The selection can be empty, and a global one has no application, so both are checked before
    // the next line goes through them.
    ASSERT_TRUE(model->selection() && model->selection()->appInfo());
    EXPECT_EQ(model->selection()->appInfo()->bundleIdentifier, u"org.example.Viewer");
    EXPECT_EQ(model->selectedGestureID(), gesture.id);
}

TEST_F(ContentViewModelTest, RevealingAGestureOfARegisteredApplicationUsesItsRecord) {
    root->bootstrap().registeredAppsStore->add(editor);
    model->revealGesture(GestureInfo::make(QStringLiteral("x"), {pellum::GestureDirection::up}, {},
                                           GestureScope::app(editor.bundleIdentifier)));
    ASSERT_TRUE(model->selection()->appInfo());
    // The whole record is compared, so one rebuilt from the identifier with the name "Name of
    // org.example.Editor" would fail.
    EXPECT_TRUE(model->selection()->appInfo()->isIdenticalTo(editor));
    EXPECT_EQ(root->bootstrap().registeredAppsStore->apps().size(), 1);
}

TEST_F(ContentViewModelTest, ANotificationWithoutAGestureIsIgnored) {
    model->setSelection(SidebarSelection::app(editor));
    // The payload travels as a QVariant, so a sender can post a wrong type. A string must leave
    // the selection alone.
    doubles.notifications.post(NotificationNames::revealGesture, QStringLiteral("not a gesture"));
    EXPECT_EQ(model->selection(), SidebarSelection::app(editor));
}

TEST_F(ContentViewModelTest, ImportAsksForOneSorvelFileAndACancelChangesNothing) {
    // No answer is queued, so the panel records the request and then acts as cancelled.
    doubles.notifications.post(NotificationNames::importGestures);
    ASSERT_EQ(panel->requests.size(), 1);
    const auto &request = panel->requests.first();
    ASSERT_EQ(request.allowedContentTypes.size(), 1);
    EXPECT_EQ(request.allowedContentTypes.first().extensions,
              (QStringList{QStringLiteral("sorvel"), QStringLiteral("json")}));
    // A text the fixture has not set comes back as its table and key.
    EXPECT_EQ(request.message, QStringLiteral("Settings:settings.data.import.button"));
    EXPECT_FALSE(request.canChooseDirectories);
    EXPECT_TRUE(request.canChooseFiles);
    EXPECT_FALSE(model->importPreview() || model->importExportAlert());
}

TEST_F(ContentViewModelTest, AFileThatIsNotJsonShowsTheImportAlertWithTheErrorText) {
    panel->answers.append(writeFile("this is not json"));
    model->importGesturesFromFile();
    ASSERT_TRUE(model->importExportAlert());
    EXPECT_EQ(model->importExportAlert()->title, u"Import Failed");
    EXPECT_TRUE(model->importExportAlert()->isFailure) << "a failed import is shown as a warning";
    EXPECT_TRUE(model->importExportAlert()->message.startsWith(u"The gestures could not be imported: "));
    // The message must be longer than its fixed part, which shows that an error text was put in
    // and not an empty one.
    EXPECT_GT(model->importExportAlert()->message.size(),
              QStringLiteral("The gestures could not be imported: ").size());
    EXPECT_FALSE(model->importPreview());

    // The new identifier is what tells a second failure from the first when title and message are
    // equal.
    const QUuid first = model->importExportAlert()->id;
    panel->answers.append(writeFile("this is not json"));
    model->importGesturesFromFile();
    EXPECT_NE(model->importExportAlert()->id, first) << "the same texts make a new alert";
}

TEST_F(ContentViewModelTest, AFileWithGesturesOpensThePreviewAndClosingTheSheetDropsIt) {
    const auto gesture =
        GestureInfo::make(QStringLiteral("Imported"), {pellum::GestureDirection::down, pellum::GestureDirection::right},
                          {}, GestureScope::global());
    panel->answers.append(
        writeFile(root->bootstrap().importExportService->makeExportData({gesture}, std::nullopt, false)));
    model->importGesturesFromFile();
    ASSERT_TRUE(model->importPreview());
    EXPECT_TRUE(model->isImportSheetPresented());

    model->setImportSheetPresented(true);
    EXPECT_TRUE(model->importPreview()) << "presenting again changes nothing";
    // Whether the sheet is shown follows from the preview, so closing it has to drop the preview.
    model->setImportSheetPresented(false);
    EXPECT_FALSE(model->importPreview());
}

TEST_F(ContentViewModelTest, AFileWithNothingToImportShowsNeitherSheetNorAlert) {
    // A valid document whose gesture list is empty.
    const auto gesture =
        GestureInfo::make(QStringLiteral("x"), {pellum::GestureDirection::up}, {}, GestureScope::global());
    // The document starts as a real export and loses just its gestures, so its other fields stay
    // valid and the empty list alone decides the result.
    QJsonObject document =
        QJsonDocument::fromJson(root->bootstrap().importExportService->makeExportData({gesture}, std::nullopt, false))
            .object();
    // Were the list stored under another name, the insert below would add a new field and leave
    // the real gestures in place.
    ASSERT_TRUE(document.contains(QStringLiteral("gestures")));
    document.insert(QStringLiteral("gestures"), QJsonArray());
    panel->answers.append(writeFile(QJsonDocument(document).toJson()));
    model->importGesturesFromFile();
    EXPECT_FALSE(model->importPreview());
    EXPECT_FALSE(model->importExportAlert());
}

} // namespace
} // namespace sorvel::shell
