/*
 * Tests the confirmation of a gesture import at each level: the content computed from a preview,
 * the model, the sheet, and the two classes that put the sheet on a window. Most tests set a
 * preview on the shared state, press or call import, and then run the manual scheduler, since the
 * import is queued and not applied at once. The time between the press and runPending() is where
 * the tests check that cancelling, closing or replacing the preview behaves. The scripted service
 * records what was applied and supplies the report.
 */
#include "features/gesture-list/gesture_import_confirmation_model.h"
#include "features/gesture-list/gesture_import_confirmation_presenter.h"
#include "features/gesture-list/gesture_import_confirmation_sheet.h"

#include "features/gesture-list/testing/import_previews.h"
#include "features/gesture-list/testing/map_string_lookup.h"
#include "features/services/localizer.h"
#include "features/services/testing/rich_text_findings.h"
#include "features/services/testing/scripted_import_export_service.h"
#include "foundation/manual_scheduler.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace sorvel::features::testing;

namespace {

const GestureScope appA = GestureScope::app(QStringLiteral("org.example.A"));

class ImportConfirmationTest : public ::testing::Test {
protected:
    // The locale is fixed to English so that numbers in the texts do not depend on the machine
    // running the tests.
    ImportConfirmationServices services() { return {service, strings, scheduler, QLocale(QLocale::English)}; }

    ScriptedImportExportService service;
    // Short formats make the filled-in numbers easy to compare. A key that is not listed here
    // comes back as the key itself, which several tests expect as the text.
    MapStringLookup strings{
        {QStringLiteral("gestures.import.confirmation.summary.gestures"), QStringLiteral("add %1")},
        {QStringLiteral("gestures.import.confirmation.summary.apps"), QStringLiteral("apps %1")},
        {QStringLiteral("gestures.import.confirmation.summary.skipped.duplicates"), QStringLiteral("skip %1")},
        {QStringLiteral("gestures.import.success.summary"), QStringLiteral("added %1 apps and %2 gestures")},
        {QStringLiteral("import.success.title"), QStringLiteral("Import Complete")},
        {QStringLiteral("import.incomplete.title"), QStringLiteral("Import Incomplete")},
        {QStringLiteral("import.nothing.title"), QStringLiteral("Nothing Imported")},
        {QStringLiteral("gestures.import.incomplete.message"), QStringLiteral("incomplete: %1")},
    };
    // Runs queued work only when a test calls runPending(), which makes the state between press
    // and completion observable.
    foundation::ManualScheduler scheduler;
    ImportConfirmationState state;
};

} // namespace

TEST_F(ImportConfirmationTest, ContentListsOnlyTheCountsThatApplyAndTheSourceWhenNamed) {
    const auto content = [&](const GestureImportPreview &preview) {
        return importConfirmationContent(preview, GestureImportSummaryBuilder::build(preview), strings,
                                         QLocale(QLocale::English));
    };
    // Two clean gestures, no conflicts and no new app: the lines for apps and for skipped gestures
    // are left out instead of showing a zero.
    const auto plain = content(previewOf({previewScope(GestureScope::global(), 2, 0)}));
    EXPECT_EQ(plain.summaryLines, QStringList{QStringLiteral("add 2")});
    EXPECT_FALSE(plain.sourceLine);
    EXPECT_EQ(plain.title, QStringLiteral("gestures.import.confirmation.title"));
    EXPECT_EQ(plain.importTitle, QStringLiteral("gestures.import.confirmation.button.import"));
    EXPECT_EQ(plain.cancelTitle, QStringLiteral("shared.common.button.cancel"));

    // An empty source name is treated like none at all, so no blank line appears on the sheet.
    EXPECT_FALSE(content(previewOf({}, QString())).sourceLine);
    EXPECT_EQ(content(previewOf({}, QStringLiteral("gestures.json"))).sourceLine, QStringLiteral("gestures.json"));

    // One clean gesture, two conflicting ones and a new app give all three lines, in the order
    // gestures, apps, skipped: add 1, apps 1, skip 2.
    const auto full = content(previewOf({previewScope(appA, 1, 2, true)}));
    EXPECT_EQ(full.summaryLines,
              (QStringList{QStringLiteral("add 1"), QStringLiteral("apps 1"), QStringLiteral("skip 2")}));
}

TEST_F(ImportConfirmationTest, CancelDropsThePreviewAndTouchesNothingElse) {
    GestureImportConfirmationModel model(state.bindings(), services());
    EXPECT_FALSE(model.isPresented());
    EXPECT_FALSE(model.content());

    state.setImportPreview(previewOf({previewScope(GestureScope::global(), 1, 0)}));
    // An alert that was there before, to show that cancelling leaves it in place.
    const auto alert = ImportExportAlertMessage(QStringLiteral("earlier"), QStringLiteral("alert"));
    state.setImportExportAlert(alert);
    EXPECT_TRUE(model.isPresented());

    model.cancel();
    // Would run an import if cancelling had queued one, so the empty list below is meaningful.
    scheduler.runPending();
    EXPECT_FALSE(state.importPreview());
    EXPECT_EQ(state.importExportAlert(), alert);
    EXPECT_TRUE(service.appliedPreviews.isEmpty());
}

TEST_F(ImportConfirmationTest, OnceImportIsPressedCancelIsNotTakenAndTheImportIsReported) {
    state.setImportPreview(previewOf({previewScope(GestureScope::global(), 1, 0)}));
    GestureImportConfirmationSheet sheet(state.bindings(), services());
    sheet.show();
    auto *view = sheet.confirmationView();
    // The click marks the import as applying and queues it; the service has not been called yet.
    view->importButton()->click();
    EXPECT_FALSE(view->cancelButton()->isEnabled());

    // Neither Cancel nor closing the sheet in any other way undoes the press: nothing may say "cancelled" while
    // the store still changes.
    sheet.model().cancel();
    sheet.reject();
    // The preview is still set and the sheet still open, as both attempts to leave were ignored.
    EXPECT_TRUE(state.importPreview());
    EXPECT_TRUE(sheet.isVisible());

    scheduler.runPending();
    EXPECT_EQ(service.appliedPreviews.size(), 1);
    EXPECT_FALSE(state.importPreview());
    EXPECT_FALSE(sheet.isVisible());
    // ASSERT and not EXPECT, as the next line dereferences the optional.
    ASSERT_TRUE(state.importExportAlert());
    EXPECT_EQ(state.importExportAlert()->title, QStringLiteral("Import Complete"));
}

// An import that added nothing says so once, naming what kept each item out; one that added part says what was
// left out and what was added.
TEST_F(ImportConfirmationTest, AnImportWithIssuesIsReportedIncompleteNamingWhatWasNotImported) {
    GestureImportConfirmationModel model(state.bindings(), services());
    struct Case {
        const char *name;
        int gesturesAdded;
        QString title;
        QString expected;
    };
    // Both cases carry the same single issue, so only the number of added gestures picks the
    // title. With 0 the message is the summary alone; with 2 the summary is put into the
    // "incomplete: %1" format and followed by a blank line and the success text.
    for (const auto &entry :
         {Case{"nothing added", 0, QStringLiteral("Nothing Imported"), QStringLiteral("Refused: not added")},
          Case{"some added", 2, QStringLiteral("Import Incomplete"),
               QStringLiteral("incomplete: Refused: not added\n\n"
                              "added 0 apps and 2 gestures")}}) {
        // Set anew in each round, as a finished import has dropped the preview of the round
        // before.
        state.setImportPreview(previewOf({previewScope(GestureScope::global(), 3, 0)}));
        // A fresh report, so that the issue added in the first round is not counted again in the
        // second.
        service.report = ImportReport{};
        service.report.gesturesAdded = entry.gesturesAdded;
        service.report.addGestureIssue(ImportIssue::notAdded(QStringLiteral("Refused")));
        service.summary = QStringLiteral("Refused: not added");
        model.import();
        scheduler.runPending();
        ASSERT_TRUE(state.importExportAlert()) << entry.name;
        EXPECT_EQ(state.importExportAlert()->title, entry.title) << entry.name;
        EXPECT_TRUE(state.importExportAlert()->isFailure) << entry.name;
        EXPECT_EQ(state.importExportAlert()->message, entry.expected) << entry.name;
    }
}

TEST_F(ImportConfirmationTest, ImportAppliesThePressedPreviewOnceAndReportsTheOutcome) {
    GestureImportConfirmationModel model(state.bindings(), services());
    const auto pressed = previewOf({previewScope(appA, 2, 0, true)}, QStringLiteral("file.json"));
    state.setImportPreview(pressed);
    service.report.appsAdded = 1;
    service.report.gesturesAdded = 2;
    int changes = 0;
    // Connected after the preview is set, so only changes from the import onwards are counted.
    QObject::connect(&model, &GestureImportConfirmationModel::changed, [&] { ++changes; });

    model.import();
    // The second call finds an import already being applied and is ignored, which is why one
    // preview is applied in the end.
    model.import();
    EXPECT_TRUE(state.isApplyingImport());
    EXPECT_FALSE(model.isImportEnabled());
    // Marked as applying, but the service is untouched until the scheduler runs.
    EXPECT_TRUE(service.appliedPreviews.isEmpty());

    // The host replaces its preview before the task runs: the one pressed is what gets applied, and the newer one
    // stays for the user to decide on.
    const auto newer = previewOf({previewScope(GestureScope::global(), 5, 0)});
    state.setImportPreview(newer);
    scheduler.runPending();

    ASSERT_EQ(service.appliedPreviews.size(), 1);
    // The previews are told apart by id, since they cannot be compared with each other.
    EXPECT_EQ(service.appliedPreviews.first().id, pressed.id);
    EXPECT_FALSE(state.isApplyingImport());
    ASSERT_TRUE(state.importPreview());
    // Finishing an import clears the preview only if it is still the one that was pressed; here a
    // newer one took its place and stays.
    EXPECT_EQ(state.importPreview()->id, newer.id);
    ASSERT_TRUE(state.importExportAlert());
    EXPECT_EQ(state.importExportAlert()->title, QStringLiteral("Import Complete"));
    // The report's 1 app and 2 gestures fill "added %1 apps and %2 gestures" in that order.
    EXPECT_EQ(state.importExportAlert()->message, QStringLiteral("added 1 apps and 2 gestures"));
    EXPECT_EQ(changes, 2) << "one press reported: the second one while applying was ignored";
}

TEST_F(ImportConfirmationTest, ReportsWithoutAdditionsNameWhatHappened) {
    GestureImportConfirmationModel model(state.bindings(), services());
    // No gesture or app is added in either round. Only the settings flag differs, and it decides
    // between the two messages, which appear as bare keys because the fixture has no text for
    // them.
    for (const bool settingsChanged : {true, false}) {
        state.setImportPreview(previewOf({previewScope(GestureScope::global(), 1, 0)}));
        service.report = ImportReport{};
        service.report.settingsChanged = settingsChanged;
        model.import();
        scheduler.runPending();
        ASSERT_TRUE(state.importExportAlert());
        EXPECT_EQ(state.importExportAlert()->message, settingsChanged
                                                          ? QStringLiteral("gestures.import.success.settings")
                                                          : QStringLiteral("gestures.import.no.changes"));
    }
}

TEST_F(ImportConfirmationTest, AnImportFinishesAfterTheSheetAndItsModelAreGone) {
    state.setImportPreview(previewOf({previewScope(GestureScope::global(), 1, 0)}));
    {
        // The model is destroyed at the end of this block while its import is still queued. The
        // import has to carry all it needs itself and report through the bindings.
        GestureImportConfirmationModel model(state.bindings(), services());
        model.import();
    }
    scheduler.runPending();
    EXPECT_EQ(service.appliedPreviews.size(), 1);
    EXPECT_FALSE(state.isApplyingImport());
    EXPECT_TRUE(state.importExportAlert());

    // Nor does a host that went away make the late step write through a dangling binding.
    auto *gone = new ImportConfirmationState;
    // A preview without entries is still a preview, so import() goes ahead with it.
    gone->setImportPreview(previewOf({}));
    GestureImportConfirmationModel model(gone->bindings(), services());
    model.import();
    // The state goes while the import is queued and the model lives on. The bindings then ignore
    // writes, as their pointer to the state has turned null.
    delete gone;
    scheduler.runPending();
    // The service is still called, once for each of the two imports; only the results of the
    // second have nowhere to go.
    EXPECT_EQ(service.appliedPreviews.size(), 2);
}

// Calling import() on the model directly covers the case that there is nothing to confirm: no
// applying flag, no call to the service and no alert.
TEST_F(ImportConfirmationTest, ImportWithoutAPreviewDoesNothing) {
    GestureImportConfirmationModel model(state.bindings(), services());
    model.import();
    scheduler.runPending();
    EXPECT_FALSE(state.isApplyingImport());
    EXPECT_TRUE(service.appliedPreviews.isEmpty());
    EXPECT_FALSE(state.importExportAlert());
}

TEST_F(ImportConfirmationTest, SheetShowsThePreviewDisablesImportWhileApplyingAndClosesWhenDone) {
    state.setImportPreview(previewOf({previewScope(appA, 3, 1, true)}, QStringLiteral("Clipboard")));
    GestureImportConfirmationSheet sheet(state.bindings(), services());
    sheet.show();
    auto *view = sheet.confirmationView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->sourceLabel()->isVisible());
    EXPECT_EQ(view->sourceLabel()->text(), QStringLiteral("Clipboard"));
    // Three clean gestures, one conflict and a new app make the lines add 3, apps 1 and skip 1, so
    // index 2 is the skipped count.
    ASSERT_EQ(view->summaryLabels().size(), 3);
    EXPECT_EQ(view->summaryLabels().at(2)->text(), QStringLiteral("skip 1"));

    view->importButton()->click();
    EXPECT_FALSE(view->importButton()->isEnabled());
    EXPECT_FALSE(view->cancelButton()->isEnabled());
    // The sheet stays open while the import is queued and closes only once the scheduler has run
    // it.
    EXPECT_TRUE(sheet.isVisible());
    scheduler.runPending();
    EXPECT_FALSE(sheet.isVisible());
    // The result of the dialog is Accepted after an import, which sets it apart from a closed or
    // cancelled sheet.
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(service.appliedPreviews.size(), 1);
}

// A preview that applying would refuse as a whole says so on the sheet, with Import off: the user is not offered
// an import that then does nothing.
TEST_F(ImportConfirmationTest, APreviewThatWouldBeRefusedSaysWhyAndOffersNoImport) {
    service.refusal = QStringLiteral("Nothing can be imported, as it would not all fit: at most 1,000 applications.");
    // The preview has three clean gestures, so the refusal is the only thing that keeps Import
    // off.
    state.setImportPreview(previewOf({previewScope(appA, 3, 0, true)}, QStringLiteral("Clipboard")));
    GestureImportConfirmationModel model(state.bindings(), services());
    EXPECT_FALSE(model.isImportEnabled());
    EXPECT_EQ(model.content()->refusal, service.refusal);
    // Called past the disabled button, to show that the model itself turns a refused preview down.
    model.import();
    scheduler.runPending();
    EXPECT_TRUE(service.appliedPreviews.isEmpty());
    EXPECT_FALSE(state.isApplyingImport());

    GestureImportConfirmationSheet sheet(state.bindings(), services());
    sheet.show();
    auto *view = sheet.confirmationView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->importButton()->isEnabled());
    // Cancel has to stay available, as it is the button left for answering a refused preview.
    EXPECT_TRUE(view->cancelButton()->isEnabled());
    EXPECT_TRUE(view->refusalLabel()->isVisible());
    EXPECT_EQ(view->refusalLabel()->text(), *service.refusal);

    service.refusal.reset();
    // The same preview is still in the state, as the refused import did not drop it. With the
    // refusal gone, a new sheet offers it normally.
    GestureImportConfirmationSheet fitting(state.bindings(), services());
    fitting.show();
    ASSERT_NE(fitting.confirmationView(), nullptr);
    EXPECT_TRUE(fitting.confirmationView()->importButton()->isEnabled()) << "a preview that fits can be imported";
    EXPECT_FALSE(fitting.confirmationView()->refusalLabel()->isVisible());
}

TEST_F(ImportConfirmationTest, Screenshot) {
    // With the program's own English texts, so the picture shows what users read.
    LocalizedStringLookup english(std::make_shared<StringTables>(StringTables::load()),
                                  [] { return QStringList{QStringLiteral("en")}; });
    state.setImportPreview(previewOf({previewScope(appA, 3, 1, true)}, QStringLiteral("Sorvel-Browser.json")));
    GestureImportConfirmationSheet sheet(state.bindings(), {service, english, scheduler, QLocale(QLocale::English)});
    sheet.show();
    // Gives the sheet its natural size before it is grabbed, so the picture is neither cropped nor
    // padded.
    sheet.adjustSize();
    const QString folder = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
    // Saving a picture does not create missing folders, so the folder has to exist first.
    QDir().mkpath(folder);
    EXPECT_TRUE(sheet.grab().save(folder + QStringLiteral("/import_confirmation_sheet.png")));
    // Checks that the real text was found; a missing key would not read "Import".
    EXPECT_EQ(sheet.confirmationView()->importButton()->text(), QStringLiteral("Import"));
}

TEST_F(ImportConfirmationTest, ClosingTheSheetAnyWayCancels) {
    state.setImportPreview(previewOf({previewScope(GestureScope::global(), 1, 0)}));
    GestureImportConfirmationSheet sheet(state.bindings(), services());
    sheet.show();
    // reject() is also what Escape triggers on a dialog, so this stands for closing without the
    // Cancel button.
    sheet.reject();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(state.importPreview());

    // The first sheet dropped the preview when it was closed, so the second one needs its own.
    state.setImportPreview(previewOf({previewScope(GestureScope::global(), 1, 0)}));
    GestureImportConfirmationSheet second(state.bindings(), services());
    second.show();
    second.confirmationView()->cancelButton()->click();
    EXPECT_FALSE(second.isVisible());
    EXPECT_FALSE(state.importPreview());
    // Run at the end for both sheets: neither way of closing may have left an import queued.
    scheduler.runPending();
    EXPECT_TRUE(service.appliedPreviews.isEmpty());
}

TEST_F(ImportConfirmationTest, PresentationFollowsTheHostsPreview) {
    QWidget window;
    // Takes the state itself and not its bindings, and opens or drops its sheet as the preview
    // comes and goes.
    GestureImportConfirmationPresentation presentation(state, services(), &window);
    EXPECT_EQ(presentation.sheet(), nullptr);
    state.setImportPreview(previewOf({previewScope(GestureScope::global(), 1, 0)}));
    ASSERT_NE(presentation.sheet(), nullptr);
    EXPECT_TRUE(presentation.sheet()->isVisible());
    state.setImportPreview(std::nullopt);
    // Clearing the preview from outside takes the sheet away at once, without a click or a run of
    // the scheduler.
    EXPECT_EQ(presentation.sheet(), nullptr);
}

TEST_F(ImportConfirmationTest, PresenterReportsTheSuccessAlertOrNothingAfterACancel) {
    GestureImportConfirmationPresenter presenter(services());
    QWidget window;
    std::vector<std::optional<ImportExportAlertMessage>> outcomes;
    // Collects one entry per reported outcome: an alert for an import, an empty optional for a
    // cancel. The size shows that each confirmation reports once.
    const auto record = [&](const std::optional<ImportExportAlertMessage> &alert) { outcomes.push_back(alert); };

    // The preview is passed in directly and the outcome comes back through the callback; the
    // fixture's state plays no part.
    presenter.present(&window, previewOf({previewScope(GestureScope::global(), 1, 0)}), record);
    auto sheets = window.findChildren<GestureImportConfirmationSheet *>();
    ASSERT_EQ(sheets.size(), 1);
    sheets.first()->confirmationView()->importButton()->click();
    scheduler.runPending();
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes.back());
    EXPECT_EQ(outcomes.back()->title, QStringLiteral("Import Complete"));

    presenter.present(&window, previewOf({previewScope(GestureScope::global(), 1, 0)}), record);
    // Sheets are children of the window and the newest child comes last, so back() is right even
    // if an earlier sheet still exists.
    auto *cancelled = window.findChildren<GestureImportConfirmationSheet *>().back();
    cancelled->confirmationView()->cancelButton()->click();
    // A cancel is reported straight away, without running the scheduler.
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_FALSE(outcomes.back());

    // Closing while the import is being applied is not taken: the import completes and is what gets reported.
    presenter.present(&window, previewOf({previewScope(GestureScope::global(), 1, 0)}), record);
    auto *closing = window.findChildren<GestureImportConfirmationSheet *>().back();
    closing->confirmationView()->importButton()->click();
    closing->reject();
    EXPECT_TRUE(closing->isVisible());
    EXPECT_EQ(outcomes.size(), 2u);
    scheduler.runPending();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes.back());
    // The first and third confirmations were applied, the cancelled second one was not.
    EXPECT_EQ(service.appliedPreviews.size(), 2);
}

TEST_F(ImportConfirmationTest, AWindowShowsOneImportSheetAtATime) {
    GestureImportConfirmationPresenter presenter(services());
    QWidget window;
    std::vector<std::optional<ImportExportAlertMessage>> outcomes;
    const auto record = [&](const std::optional<ImportExportAlertMessage> &alert) { outcomes.push_back(alert); };
    // Counts visible sheets and not all of them, since a closed sheet may still be a child of the
    // window.
    const auto visibleSheets = [&] {
        int count = 0;
        for (auto *sheet : window.findChildren<GestureImportConfirmationSheet *>()) {
            count += sheet->isVisible() ? 1 : 0;
        }
        return count;
    };

    // A second file while the first still awaits an answer: the first is cancelled, the second is shown.
    presenter.present(&window, previewOf({previewScope(GestureScope::global(), 1, 0)}), record);
    presenter.present(&window, previewOf({previewScope(GestureScope::global(), 2, 0)}), record);
    EXPECT_EQ(visibleSheets(), 1);
    // Only the first confirmation has been answered, with the empty outcome of a cancel, though
    // nobody clicked it.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes.back());

    // While an import is being applied its sheet stays, and a newer preview is not shown over it.
    window.findChildren<GestureImportConfirmationSheet *>().back()->confirmationView()->importButton()->click();
    presenter.present(&window, previewOf({previewScope(GestureScope::global(), 3, 0)}), record);
    EXPECT_EQ(visibleSheets(), 1);
    scheduler.runPending();
    EXPECT_EQ(service.appliedPreviews.size(), 1);
    // The previews hold 1, 2 and 3 gestures, so a total of 2 proves that the second was applied,
    // neither the cancelled first nor the third that was turned away.
    EXPECT_EQ(service.appliedPreviews.first().totalGestures(), 2);
}

// Everything an imported file or the clipboard names (its source, its applications and gestures) reaches the sheet,
// the changes it lists and the report of what was left out as plain text, with the program's own texts around it.
TEST_F(ImportConfirmationTest, ShowsHostileImportedNamesAsPlainText) {
    LocalizedStringLookup english(std::make_shared<StringTables>(StringTables::load()),
                                  [] { return QStringList{QStringLiteral("en")}; });
    auto scope = previewScope(appA, 1, 1, true);
    // The exported app is set because appA is an app scope; for a global scope this optional would
    // be empty.
    scope.exportedApp->displayName = hostileName;
    // Covers one clean and one conflicting gesture. The name is held twice in an entry, in the
    // gesture and as the display name, so both are replaced.
    for (auto &gesture : scope.gestures) {
        gesture.gesture.name = hostileName;
        gesture.displayName = hostileName;
    }
    // The hostile name also serves as the source name, and a second, ordinary scope is listed
    // beside the first.
    state.setImportPreview(previewOf({scope, previewScope(GestureScope::global(), 1, 0)}, hostileName));
    GestureImportConfirmationSheet sheet(state.bindings(), {service, english, scheduler, QLocale(QLocale::English)});
    sheet.show();
    // Lets pending events run, so that the sheet is laid out before its texts are searched.
    QApplication::processEvents();
    ASSERT_NE(sheet.confirmationView(), nullptr);
    QStringList findings = richTextFindings(sheet);
    // An empty list means no finding; otherwise the findings are printed one per line.
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();

    // What the import left out is named in the report the window then shows.
    service.report = ImportReport{};
    service.report.addGestureIssue(ImportIssue::notAdded(hostileName));
    // The alert's message is built from this scripted summary, so the name has to be in it to
    // reach the report.
    service.summary = hostileName + QStringLiteral(": not added");
    sheet.confirmationView()->importButton()->click();
    scheduler.runPending();
    ASSERT_TRUE(state.importExportAlert());
    // The name has to arrive unchanged, neither escaped nor shortened, in the message.
    EXPECT_TRUE(state.importExportAlert()->message.contains(hostileName));
}
