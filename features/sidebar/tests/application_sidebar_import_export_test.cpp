/*
 * Drives the sidebar model's export and import flows from menu entry or method call to the
 * resulting file request, preview or alert. Scripted panels supply the chosen URLs and a recording
 * service supplies outcomes, so a test queues its answers first, triggers the action, then
 * inspects what reached the service and what the model shows. Much of it concerns the import
 * target: a chosen application or the scopes in the file, even while several dialogs are open.
 */
#include "sidebar_test_fixture.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"

#include <gtest/gtest.h>

namespace sorvel::features {
namespace {

using testing::makeApp;
using testing::previewWithContent;
using testing::SidebarFixture;

// The fixture base is built before the members below, and those before the constructor body, so
// the store and all three gestures exist when they are added.
class SidebarImportExportTest : public ::testing::Test, public SidebarFixture {
protected:
    SidebarImportExportTest() {
        gestures->add(global);
        gestures->add(own);
        gestures->add(other);
    }

    // The slash and the colon in the name exercise the cleaning of suggested file names; the keys
    // make the record distinguishable from a default one.
    const AppInfo app =
        makeApp(QStringLiteral("org.example.Tool"), QStringLiteral("A/B: C"), true, RequiredModifierKeys::option());
    const GestureInfo global =
        GestureInfo::make(QStringLiteral("Global"), {pellum::GestureDirection::up}, {}, GestureScope::global());
    const GestureInfo own = GestureInfo::make(QStringLiteral("Own"), {pellum::GestureDirection::down}, {},
                                              GestureScope::app(QStringLiteral("org.example.Tool")));
    // Has the same stroke as the application's own gesture and differs in name and scope, so an
    // export that selects by anything but scope would pick up both.
    const GestureInfo other = GestureInfo::make(QStringLiteral("Other"), {pellum::GestureDirection::down}, {},
                                                GestureScope::app(QStringLiteral("org.example.Other")));
    // The recording service stores these URLs without opening them, so neither file has to exist.
    const QUrl target = QUrl::fromLocalFile(QStringLiteral("/tmp/out.sorvel"));
    const QUrl source = QUrl::fromLocalFile(QStringLiteral("/tmp/in.sorvel"));
};

TEST_F(SidebarImportExportTest, ExportsTheGlobalGesturesWithTheGlobalKeys) {
    savePanel.answers = {target};
    model->exportGlobalGestures();
    ASSERT_EQ(savePanel.requests.size(), 1);
    const auto &request = savePanel.requests.first();
    EXPECT_EQ(request.suggestedName, QStringLiteral("Sorvel-Global.sorvel"));
    EXPECT_EQ(request.message, text(QStringLiteral("gestures.list.export.menu.item"), QStringLiteral("Gestures")));
    EXPECT_EQ(request.contentTypes, QList<ContentType>{ContentType::fromExtension(QStringLiteral("sorvel"))});
    EXPECT_FALSE(request.directoryURL.has_value());

    ASSERT_EQ(importExport->exports.size(), 1);
    const auto &written = importExport->exports.first();
    // Three gestures are stored in three scopes, and just the global one may be written.
    ASSERT_EQ(written.gestures.size(), 1);
    EXPECT_EQ(written.gestures.first().id, global.id);
    // A global export is marked by having no application and by the flag that includes the global
    // keys; the application export below has it the other way round.
    EXPECT_FALSE(written.appInfo.has_value());
    EXPECT_TRUE(written.includeGlobalModifiers);
    EXPECT_EQ(written.url, target);
    EXPECT_FALSE(model->importExportAlert().has_value());
}

TEST_F(SidebarImportExportTest, ExportsOnlyTheApplicationsOwnGesturesUnderACleanedName) {
    savePanel.answers = {target};
    // Entry 5 of the application menu is the export; the index counts separators too.
    model->applicationContextMenu(app).at(5).trigger();
    ASSERT_EQ(savePanel.requests.size(), 1);
    // Slash and colon each become a hyphen while the space stays, so "A/B: C" turns into "A-B- C"
    // between the fixed prefix and the extension.
    EXPECT_EQ(savePanel.requests.first().suggestedName, QStringLiteral("Sorvel-A-B- C.sorvel"));
    ASSERT_EQ(importExport->exports.size(), 1);
    const auto &written = importExport->exports.first();
    ASSERT_EQ(written.gestures.size(), 1);
    EXPECT_EQ(written.gestures.first().id, own.id);
    ASSERT_TRUE(written.appInfo.has_value());
    EXPECT_TRUE(written.appInfo->isIdenticalTo(app));
    EXPECT_FALSE(written.includeGlobalModifiers);
}

// A suggested file name shows what it is: a direction override would make "Sorvel-Name.sorvel" read as a name
// with another extension.
TEST(SidebarExportFileName, KeepsNoPathSeparatorsLineBreaksControlsOrDirectionOverrides) {
    // Three treatments meet here: slash and colon become hyphens, line breaks and control
    // characters become spaces, and direction or zero-width characters vanish without a gap. The
    // ends are then trimmed, so "Two\nLines\r" gives "Two Lines" with no trailing space. Accented
    // letters must survive.
    const struct {
        QString displayName;
        QString expected;
    } cases[] = {
        {QStringLiteral("Files"), QStringLiteral("Files")},
        {QStringLiteral("A/B: C"), QStringLiteral("A-B- C")},
        {QStringLiteral("Two\nLines\r"), QStringLiteral("Two Lines")},
        {QStringLiteral("Tab\tBell\aEscape\x1b[31mDel\x7f"), QStringLiteral("Tab Bell Escape [31mDel")},
        {QStringLiteral(" Para\u2029graph\u2028 "), QStringLiteral("Para graph")},
        {QStringLiteral("Caf\u00e9 \u00c9diteur"), QStringLiteral("Caf\u00e9 \u00c9diteur")},
        {QStringLiteral("Report\u202Egpj.exe"), QStringLiteral("Reportgpj.exe")},
        {QStringLiteral("\u2066Iso\u2069 Zero\u200Bwidth\uFEFF"), QStringLiteral("Iso Zerowidth")},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(ApplicationSidebarViewModel::exportFileNamePart(test.displayName), test.expected)
            << test.displayName.toStdString();
    }
}

TEST_F(SidebarImportExportTest, ACancelledPanelWritesNothingAndAFailedExportShowsOneAlert) {
    // No answer is queued, so the save panel reports a cancel, which is neither an export nor an
    // error.
    model->exportGlobalGestures();
    EXPECT_TRUE(importExport->exports.isEmpty());
    EXPECT_FALSE(model->importExportAlert().has_value());

    importExport->exportFailure = QStringLiteral("The disk is full.");
    savePanel.answers = {target};
    int alerts = 0;
    // Connected after the cancelled run, so the count covers the failed export alone.
    QObject::connect(model.get(), &ApplicationSidebarViewModel::importExportAlertChanged, [&] { ++alerts; });
    model->exportApplication(app);
    EXPECT_EQ(alerts, 1);
    ASSERT_TRUE(model->importExportAlert().has_value());
    EXPECT_EQ(model->importExportAlert()->title,
              text(QStringLiteral("settings.data.export.error.title"), QStringLiteral("Settings")));
    // The two message checks belong together: the reason must appear, but inside a longer text and
    // not as the whole message.
    EXPECT_TRUE(model->importExportAlert()->message.contains(QStringLiteral("The disk is full.")));
    EXPECT_NE(model->importExportAlert()->message, QStringLiteral("The disk is full."));
}

TEST_F(SidebarImportExportTest, ImportIntoAnApplicationScopesThePreviewToIt) {
    // The service returns this preview as it is, so the application scope found in the entry below
    // was put there by the model.
    importExport->preview = previewWithContent();
    openPanel.answers = {source};
    // Entry 4 of the application menu is the import.
    model->applicationContextMenu(app).at(4).trigger();

    ASSERT_EQ(openPanel.requests.size(), 1);
    EXPECT_EQ(openPanel.requests.first().allowedContentTypes, QList<ContentType>{ContentType::gestureImportFiles()});
    EXPECT_FALSE(openPanel.requests.first().canChooseDirectories);
    EXPECT_EQ(importExport->loadUrls, QList<QUrl>{source});
    EXPECT_EQ(importExport->previewSources, QList<std::optional<QUrl>>{source});
    ASSERT_TRUE(model->importPreview().has_value());
    const auto &entry = model->importPreview()->entries.first();
    EXPECT_EQ(entry.targetScope, GestureScope::app(app.bundleIdentifier));
    // The pending target lives only as long as the dialog; left set, it could leak into a later
    // import.
    EXPECT_FALSE(model->pendingImportTargetApp().has_value());
    EXPECT_FALSE(model->showingImportForApp());
}

// The preview of an import into one application is built against that application, so the gestures it already
// holds count as duplicates and the settings of the file's own application and global keys are left alone.
TEST_F(SidebarImportExportTest, ImportIntoAnApplicationComparesWithThatApplication) {
    // The file's application is disabled and carries Shift, and the other block carries global
    // keys, so settings leaking through from either block would show.
    GestureExport fromFile;
    fromFile.appInfo = makeApp(QStringLiteral("org.example.Elsewhere"), QStringLiteral("Elsewhere"), false,
                               RequiredModifierKeys::shift());
    fromFile.gestures = {own};
    GestureExport globalBlock;
    globalBlock.globalRequiredModifierKeys = RequiredModifierKeys::command();
    globalBlock.gestures = {global};
    importExport->loaded = {fromFile, globalBlock};
    importExport->preview = previewWithContent();
    openPanel.answers = {source};
    model->applicationContextMenu(app).at(4).trigger();

    ASSERT_EQ(importExport->previewExports.size(), 1);
    const auto &previewed = importExport->previewExports.first();
    ASSERT_EQ(previewed.size(), 2);
    for (const auto &exported : previewed) {
        // Both blocks are handed over as belonging to the chosen application, including the global
        // one, which had no application of its own.
        EXPECT_EQ(exported.appInfo, app);
        EXPECT_FALSE(exported.globalRequiredModifierKeys.has_value());
    }
    EXPECT_EQ(previewed.at(0).gestures, QList<GestureInfo>{own});

    // An import with the file's own scopes hands the file over as it is.
    openPanel.answers = {source};
    // Entry 3 of the global menu is the import. The recorded list keeps the first request, so this
    // one is found at index 1.
    model->globalContextMenu().at(3).trigger();
    ASSERT_EQ(importExport->previewExports.size(), 2);
    EXPECT_EQ(importExport->previewExports.at(1).at(0).appInfo, fromFile.appInfo);
    EXPECT_EQ(importExport->previewExports.at(1).at(1).globalRequiredModifierKeys, RequiredModifierKeys::command());
}

TEST_F(SidebarImportExportTest, AGlobalImportAfterAnApplicationImportTargetsTheFilesScopes) {
    importExport->preview = previewWithContent();
    // Keeps the dialog open until finish is called, which makes the state between opening and
    // answering observable.
    openPanel.answerLater = true;
    model->startImportForApp(app);
    EXPECT_TRUE(model->showingImportForApp());
    EXPECT_EQ(model->pendingImportTargetApp()->bundleIdentifier, app.bundleIdentifier);
    // An empty answer is a cancel and must clear the shown flag just as a chosen file does.
    openPanel.finish(std::nullopt);
    EXPECT_FALSE(model->showingImportForApp());

    model->globalContextMenu().at(3).trigger();
    EXPECT_TRUE(model->showingImportGlobal());
    EXPECT_FALSE(model->pendingImportTargetApp().has_value());
    openPanel.finish(source);
    ASSERT_TRUE(model->importPreview().has_value());
    // The same scripted preview keeps its global scope here, so nothing of the cancelled
    // application import is left over.
    EXPECT_EQ(model->importPreview()->entries.first().targetScope, GestureScope::global());
    EXPECT_TRUE(model->importPreview()->entries.first().isOriginalAssignment());
}

TEST_F(SidebarImportExportTest, EachOpenImporterKeepsTheTargetItWasOpenedFor) {
    importExport->preview = previewWithContent();
    openPanel.answerLater = true;
    model->startImportForApp(app);
    // The first dialog is still open when an import for the global scope starts.
    model->startGlobalImport();
    // Answers the dialog opened first. Its target has to be remembered with that dialog, because
    // the global import has changed the pending target since.
    openPanel.finish(source);
    ASSERT_TRUE(model->importPreview().has_value());
    EXPECT_EQ(model->importPreview()->entries.first().targetScope, GestureScope::app(app.bundleIdentifier));

    // Clears the first result, so the check after the second answer cannot pass on the old
    // preview.
    model->setImportPreview(std::nullopt);
    openPanel.finish(source);
    ASSERT_TRUE(model->importPreview().has_value());
    EXPECT_EQ(model->importPreview()->entries.first().targetScope, GestureScope::global());
    EXPECT_FALSE(model->pendingImportTargetApp().has_value());
}

TEST_F(SidebarImportExportTest, AnUnreadableFileShowsTheImportErrorAndAnEmptyPreviewShowsNothing) {
    importExport->loadFailure = QStringLiteral("The file is not a gesture export.");
    // An empty target means that the scopes in the file are used.
    model->importGestures(source, std::nullopt);
    ASSERT_TRUE(model->importExportAlert().has_value());
    EXPECT_EQ(model->importExportAlert()->title,
              text(QStringLiteral("import.error.title"), QStringLiteral("Localizable")));
    EXPECT_EQ(model->importExportAlert()->message, QStringLiteral("The file is not a gesture export."));
    EXPECT_FALSE(model->importPreview().has_value());

    model->setImportExportAlert(std::nullopt);
    // Loading now succeeds with an empty list and the service's default empty preview, so this run
    // covers a readable file with nothing to import.
    importExport->loadFailure.reset();
    model->importGestures(source, app);
    EXPECT_FALSE(model->importPreview().has_value());
    EXPECT_FALSE(model->importExportAlert().has_value());
}

TEST_F(SidebarImportExportTest, DismissingTheSheetDropsThePreview) {
    model->setImportPreview(previewWithContent());
    int changes = 0;
    // Connected after the preview is set, so the one change counted is the dismissal.
    QObject::connect(model.get(), &ApplicationSidebarViewModel::importPreviewChanged, [&] { ++changes; });
    model->dismissImportSheet();
    EXPECT_FALSE(model->importPreview().has_value());
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace sorvel::features
