/*
 * Checks what an import does to the gesture store, the application registry and the user defaults.
 * Exports built in memory become a preview, and applying that preview writes to the stores and
 * returns a report of counts and issues. Some tests apply one preview twice, so that the second
 * run meets what the first has stored. Others write a document to a temporary folder and send it
 * through the direct file import, which ends in a report or in an error. The stores come from the
 * shared fixture, whose global scope holds a gesture on left from the start.
 */
#include "import_export_fixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace sorvel;
using pellum::GestureDirection;
using Fixture = sorvel::testing::ImportExportFixture;

namespace {
const auto up = GestureDirection::up;
const auto down = GestureDirection::down;
const auto left = GestureDirection::left;

// With the default arguments the block is global and carries no required keys; an application
// turns it into that application's block. Absent keys differ from RequiredModifierKeys::none(),
// which is a value and is applied as one.
GestureExport exportOf(QList<GestureInfo> gestures, std::optional<AppInfo> app = std::nullopt,
                       std::optional<RequiredModifierKeys> keys = std::nullopt) {
    GestureExport result;
    result.gestures = std::move(gestures);
    result.appInfo = std::move(app);
    result.globalRequiredModifierKeys = keys;
    // A fixed instant keeps the export and the documents encoded from it independent of when the
    // test runs.
    result.exportedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return result;
}

QStringList names(const QList<GestureInfo> &gestures) {
    QStringList result;
    for (const auto &gesture : gestures) {
        result.append(gesture.name);
    }
    return result;
}
} // namespace

TEST_F(Fixture, ApplyingAddsWhatHasNoConflictAndReportsDuplicatesOnASecondRun) {
    // The global scope already holds a gesture on left, so "taken" is marked as a conflict here
    // and stays unselected. The other two patterns are free.
    const auto preview = service.preparePreview({exportOf({gesture("one", {up, up}), gesture("two", {down, down}),
                                                           gesture("taken", {GestureDirection::left})})},
                                                std::nullopt);
    const auto first = service.applyPreview(preview);
    EXPECT_EQ(first.gesturesAdded, 2);
    // "taken" was set aside by the preview and not refused by the store, so it is no issue.
    EXPECT_FALSE(first.hasIssues());
    EXPECT_FALSE(first.settingsChanged);
    EXPECT_EQ(service.issueSummary(first), std::nullopt);

    // The preview still has "one" and "two" selected, as it was worked out before the first run.
    // Applying therefore has to check the store again, and the two refusals become issues; "taken"
    // stays out of the list because it was not selected.
    const auto second = service.applyPreview(preview);
    EXPECT_EQ(second.gesturesAdded, 0);
    EXPECT_EQ(second.gestureIssues(), (QList<ImportIssue>{ImportIssue::duplicate(QStringLiteral("one")),
                                                          ImportIssue::duplicate(QStringLiteral("two"))}));
    EXPECT_EQ(service.issueSummary(second), QStringLiteral("duplicate: one\nduplicate: two"));
}

TEST_F(Fixture, AGlobalKeysChangeIsWrittenEvenWhenNoGestureIsAdded) {
    const auto preview = service.preparePreview(
        {exportOf({gesture("taken", {left})}, std::nullopt, RequiredModifierKeys::shift())}, std::nullopt);
    const auto report = service.applyPreview(preview);
    EXPECT_TRUE(report.settingsChanged);
    EXPECT_EQ(report.gesturesAdded, 0);
    EXPECT_EQ(defaults.get(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys),
              RequiredModifierKeys::shift());
}

TEST_F(Fixture, ApplicationEntriesRegisterNewAppsAndChangeRegisteredOnes) {
    apps->add(app("reg.app", "Registered", true, RequiredModifierKeys::shift()));
    // n1 and r1 share the pattern up, yet they belong to different applications and do not clash.
    // That gives 2 + 1 = 3 added gestures.
    const auto preview = service.preparePreview(
        {exportOf({gesture("n1", {up}), gesture("n2", {down})},
                  app("new.app", "New", false, RequiredModifierKeys::option())),
         exportOf({gesture("r1", {up})}, app("reg.app", "Registered", false, RequiredModifierKeys::control()))},
        std::nullopt);
    const auto report = service.applyPreview(preview);
    EXPECT_EQ(report.appsAdded, 1);
    EXPECT_EQ(report.gesturesAdded, 3);
    const auto added = *apps->app(QStringLiteral("new.app"));
    EXPECT_TRUE(added.isIdenticalTo(app("new.app", "New", false, RequiredModifierKeys::option())));
    const auto changed = *apps->app(QStringLiteral("reg.app"));
    EXPECT_FALSE(changed.isEnabled);
    EXPECT_EQ(changed.requiredModifierKeys, RequiredModifierKeys::control());
    EXPECT_EQ(names(gestures->gestures(GestureScope::app(QStringLiteral("new.app")))),
              (QStringList{QStringLiteral("n1"), QStringLiteral("n2")}));

    // A second run: every gesture it does not add is named, none is counted as imported.
    const auto again = service.applyPreview(preview);
    // The preview still marks new.app as new, but the registry has it by now, so it is not counted
    // again.
    EXPECT_EQ(again.appsAdded, 0);
    EXPECT_EQ(again.gesturesAdded, 0);
    EXPECT_EQ(again.gestureIssues(), (QList<ImportIssue>{ImportIssue::duplicate(QStringLiteral("n1")),
                                                         ImportIssue::duplicate(QStringLiteral("n2")),
                                                         ImportIssue::duplicate(QStringLiteral("r1"))}));
}

TEST_F(Fixture, ARedirectedPreviewRegistersItsApplicationOnceAndAppliesEveryEntry) {
    const auto target = app("target.app", "Target");
    // Both the global block and the other.app block are sent to target.app, which is not
    // registered yet. Their patterns are each other's reverse and so can live side by side in one
    // scope.
    const auto preview = service
                             .preparePreview({exportOf({gesture("g1", {up, down})}),
                                              exportOf({gesture("a1", {down, up})}, app("other.app", "Other"))},
                                             std::nullopt)
                             .scoped(target);
    ASSERT_FALSE(preview.entries.at(0).isOriginalAssignment());
    EXPECT_EQ(preview.entries.at(1).displayNameOverride, QStringLiteral("Target"));
    const auto report = service.applyPreview(preview);
    EXPECT_EQ(report.appsAdded, 1);
    EXPECT_EQ(report.gesturesAdded, 2);
    EXPECT_FALSE(apps->contains(QStringLiteral("other.app")));
    EXPECT_EQ(names(gestures->gestures(GestureScope::app(QStringLiteral("target.app")))),
              (QStringList{QStringLiteral("g1"), QStringLiteral("a1")}));

    // The preview's conflicts were worked out for the file's own scopes; what the target already has is refused at
    // apply time and named, never reported as imported.
    const auto again = service.applyPreview(preview);
    EXPECT_EQ(again.gesturesAdded, 0);
    EXPECT_EQ(again.gestureIssues(), (QList<ImportIssue>{ImportIssue::duplicate(QStringLiteral("g1")),
                                                         ImportIssue::duplicate(QStringLiteral("a1"))}));
}

TEST_F(Fixture, ADirectFileImportAppliesExportsAndFailsWithItsIssues) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("import.sorvel"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // "fresh" has a free pattern, while "Back" meets the stored gesture on left. One document
        // thus brings a success and a refusal.
        QJsonArray blocks{exportOf({gesture("fresh", {up, up, up}), gesture("Back", {left})}, std::nullopt,
                                   RequiredModifierKeys::none())
                              .toJson()};
        file.write(GesturesImportExportService::encodeDocument(blocks));
    }
    const auto result =
        await<ImportReport>([&](auto done) { service.importGestures(QUrl::fromLocalFile(path), done); });
    // A partly refused import ends as an error, so the caller has to read the counts from the
    // message: here no application and one gesture, then a blank line and the issue summary.
    const auto failure = errorOf<ImportFailure>(result.error());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), QStringLiteral("failed: apps 0, gestures 1\n\nduplicate: Back"));
    // The failure does not roll anything back: "fresh" remains stored.
    EXPECT_TRUE(gestures->findDuplicate({up, up, up}, GestureScope::global(), std::nullopt));

    const auto corrupt = directory.filePath(QStringLiteral("corrupt.sorvel"));
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Valid JSON with a version that is not accepted. The direct import reports it as a
        // SystemError with a domain and a code, where decodeExports throws an ImportDataError.
        file.write("{\"version\": 7, \"gestures\": []}");
    }
    const auto undecodable =
        await<ImportReport>([&](auto done) { service.importGestures(QUrl::fromLocalFile(corrupt), done); });
    const auto systemError = errorOf<SystemError>(undecodable.error());
    ASSERT_TRUE(systemError);
    EXPECT_EQ(systemError->domain(), QStringLiteral("ImportError"));
    EXPECT_EQ(systemError->code(), 1002);

    // Keys equal to the current ones still count as a settings change.
    const auto keysOnly = directory.filePath(QStringLiteral("keys.sorvel"));
    {
        QFile file(keysOnly);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GesturesImportExportService::encodeDocument(
            exportOf({}, std::nullopt, RequiredModifierKeys::none()).toJson()));
    }
    const auto settings =
        await<ImportReport>([&](auto done) { service.importGestures(QUrl::fromLocalFile(keysOnly), done); });
    ASSERT_TRUE(settings.isSuccess());
    EXPECT_TRUE(settings.value().settingsChanged);
}

// Each store change makes every screen that shows the stores follow it: a file of many application blocks is
// registered in one change and its gestures added in another, whatever the number of blocks. A block repeating an
// application brings that application's settings, and its gestures join those of the first block.
TEST_F(Fixture, ADirectFileImportChangesEachStoreOnceWhateverTheNumberOfBlocks) {
    // Registered beforehand with the very values its block brings later, so that block causes
    // neither a registration nor a settings change.
    apps->add(AppInfo{QStringLiteral("known.app"), QStringLiteral("Known"), true, RequiredModifierKeys::none()});
    QJsonArray blocks;
    // Fifty new applications with two gestures each make 100 gestures; the two blocks appended
    // below bring the total to 102.
    for (int index = 0; index < 50; ++index) {
        const auto id = QStringLiteral("app%1.example").arg(index);
        blocks.append(
            exportOf({gesture("first", {up}, GestureScope::app(id)), gesture("second", {down}, GestureScope::app(id))},
                     AppInfo{id, QStringLiteral("App %1").arg(index), true, RequiredModifierKeys::none()})
                .toJson());
    }
    blocks.append(
        exportOf({gesture("third", {left}, GestureScope::app(QStringLiteral("app0.example")))},
                 AppInfo{QStringLiteral("app0.example"), QStringLiteral("App 0"), false, RequiredModifierKeys::none()})
            .toJson());
    blocks.append(
        exportOf({gesture("kept", {up, down, up}, GestureScope::app(QStringLiteral("known.app")))},
                 AppInfo{QStringLiteral("known.app"), QStringLiteral("Known"), true, RequiredModifierKeys::none()})
            .toJson());
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("many.sorvel"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GesturesImportExportService::encodeDocument(blocks));
    }
    int appChanges = 0;
    int gestureChanges = 0;
    // The observers are attached after known.app is added and the file is written, so the counters
    // see the import alone.
    const auto appsToken = apps->observeDidChange([&] { ++appChanges; });
    const auto gesturesToken = gestures->observeDidChange([&] { ++gestureChanges; });

    const auto result =
        await<ImportReport>([&](auto done) { service.importGestures(QUrl::fromLocalFile(path), done); });
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value().appsAdded, 50);
    EXPECT_EQ(result.value().gesturesAdded, 102);
    // One registration, then the repeated block's setting.
    EXPECT_EQ(appChanges, 2);
    // All 102 gestures arrive in one notification. One per block would give 52, and one per
    // gesture 102.
    EXPECT_EQ(gestureChanges, 1);
    EXPECT_FALSE(apps->app(QStringLiteral("app0.example"))->isEnabled);
    EXPECT_EQ(names(gestures->gestures(GestureScope::app(QStringLiteral("app0.example")))),
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    EXPECT_EQ(names(gestures->gestures(GestureScope::app(QStringLiteral("known.app")))),
              (QStringList{QStringLiteral("kept")}));
}

// Names written with joiners and direction marks come back from an export byte for byte: the application's and
// every gesture's.
TEST_F(Fixture, AnExportedApplicationAndItsGesturesComeBackWithTheirNamesAsWritten) {
    const QString appName = QString::fromUtf16(u"مدیر پرونده\u200Cهای تونار");
    // The names hold characters that cannot be seen: joiners, a variation selector and direction
    // marks. Import cleans names of controls and direction overrides, and these must pass that
    // cleaning untouched. Escapes keep them visible in the source.
    const QStringList gestureNames{
        QString::fromUtf16(u"\U0001F468\u200D\U0001F4BB \U0001F3F3\uFE0F\u200D\U0001F308"),
        QString::fromUtf16(u"ഫയല്\u200D തുറക്കുക"),
        QString::fromUtf16(u"क\u094D\u200Dष \u0C2A\u0C4D\u200C\u0C30"),
        QString::fromUtf16(u"פתח \u200EPDF\u200F"),
    };
    const AppInfo editor{QStringLiteral("org.example.Editor"), appName, true, RequiredModifierKeys::none()};
    ASSERT_TRUE(apps->add(editor));
    // One pattern per name, matched by index. They have to differ, because a pattern repeated in
    // the same scope is a duplicate; a further name needs a further pattern.
    const QList<GesturePattern> patterns{{up}, {down}, {left}, {up, down}};
    for (qsizetype index = 0; index < gestureNames.size(); ++index) {
        ASSERT_TRUE(gestures->add(GestureInfo::make(gestureNames.at(index), patterns.at(index),
                                                    {GestureAction::core(ordane::Action::copy())},
                                                    GestureScope::app(editor.bundleIdentifier))));
    }
    QTemporaryDir directory;
    const auto url = QUrl::fromLocalFile(directory.filePath(QStringLiteral("all.sorvel")));
    ASSERT_TRUE(await<void>([&](auto done) { service.exportAllGestures(url, done); }).isSuccess());

    // The application and its gestures must be gone before the import. Otherwise the gestures
    // would be skipped as duplicates and the comparison below would look at the names stored at
    // the start.
    apps->remove(editor);
    for (const auto &stored : gestures->allGestures()) {
        if (stored.scope == GestureScope::app(editor.bundleIdentifier)) {
            gestures->remove(stored);
        }
    }
    const auto loaded = await<QList<GestureExport>>([&](auto done) { service.loadExports(url, done); });
    ASSERT_TRUE(loaded.isSuccess());
    service.applyPreview(service.preparePreview(loaded.value(), url));

    ASSERT_TRUE(apps->app(editor.bundleIdentifier));
    // Bytes are compared, since names that look alike can still differ in an invisible joiner or
    // mark.
    EXPECT_EQ(apps->app(editor.bundleIdentifier)->displayName.toUtf8(), appName.toUtf8());
    QStringList imported;
    for (const auto &stored : gestures->gestures(GestureScope::app(editor.bundleIdentifier))) {
        imported.append(stored.name);
    }
    imported.sort();
    QStringList expected = gestureNames;
    expected.sort();
    EXPECT_EQ(imported, expected);
}
