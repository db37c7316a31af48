/*
 * Drives the model behind the gesture list pane through its public calls and through the doubles
 * it depends on: stores, defaults, notifications, a recogniser, an import service and a manual
 * clock. A test builds the model for a selection, changes a double or calls the model, and reads
 * the result straight away without running an event loop. Models made in one test share the same
 * doubles, so what one step stores is still there for the next. Texts missing from the fixture's
 * map appear as their keys.
 */
#include "features/gesture-list/gestures_list_pane_model.h"

#include "features/gesture-list/testing/gesture_list_doubles.h"
#include "features/gesture-list/testing/import_previews.h"
#include "features/gesture-list/testing/map_string_lookup.h"
#include "features/services/testing/in_memory_stores.h"
#include "features/services/testing/scripted_import_export_service.h"
#include "foundation/manual_scheduler.h"
#include "pellum/testing/stub_gesture_recognizer.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/core/pasteboard_read.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace sorvel::features::testing;
using pellum::GestureDirection;

namespace {

// Owns two of the three seeded gestures. The fixture's constructor does not add it to the apps
// store; tests do so where a stored record matters.
const AppInfo browser{QStringLiteral("org.example.Browser"), QStringLiteral("Browser"), true, {}};

// The doubles are a base class, so they are built before the constructor body uses them and
// destroyed after the fixture's own members, including the observation token.
class GesturesListPaneModelTest : public ::testing::Test, public GestureListDoubles {
protected:
    // Seeds one global gesture and two for the browser. The tests rely on these numbers: 3 without
    // a selection, 1 for global, 2 for the browser, and 1 that the browser inherits.
    GesturesListPaneModelTest() {
        gesturesStore->add(
            GestureInfo::make(QStringLiteral("Close"), {GestureDirection::down}, {}, GestureScope::global()));
        gesturesStore->add(GestureInfo::make(QStringLiteral("Back"), {GestureDirection::left}, {},
                                             GestureScope::app(browser.bundleIdentifier)));
        gesturesStore->add(GestureInfo::make(QStringLiteral("Forward"), {GestureDirection::right}, {},
                                             GestureScope::app(browser.bundleIdentifier)));
        // Counts requests to import from a file and checks that they carry no object. The lambda
        // captures this, so its token is a member and does not outlive the fixture.
        importPosts =
            notifications.observe(NotificationNames::importGestures, [this](const foundation::Notification &n) {
                ++imports;
                EXPECT_FALSE(n.object.isValid());
            });
    }

    // The binding refers to the fixture's selectedGesture, so a model must not outlive the
    // fixture; tests keep it in a local variable. A test that needs another text adds it to the
    // map before this call.
    std::unique_ptr<GesturesListPaneModel> make(std::optional<SidebarSelection> selection) {
        return std::make_unique<GesturesListPaneModel>(paneServices(strings), std::move(selection),
                                                       Binding<std::optional<QUuid>>::over(selectedGesture));
    }

    // The singular and plural forms differ, so a subtitle shows which was picked: 1 takes the
    // first, while 0, 2 and 3 take the second. Import and copy failures are worded differently so
    // that one cannot pass for the other.
    MapStringLookup strings{
        {QStringLiteral("gestures.list.toolbar.subtitle.count.one"), QStringLiteral("%1 gesture")},
        {QStringLiteral("gestures.list.toolbar.subtitle.count.other"), QStringLiteral("%1 gestures")},
        {QStringLiteral("settings.data.import.error.format"), QStringLiteral("import failed: %1")},
        {QStringLiteral("settings.data.export.error.format"), QStringLiteral("copy failed: %1")},
        {QStringLiteral("import.error.title"), QStringLiteral("Import Failed")},
        {QStringLiteral("settings.data.export.error.title"), QStringLiteral("Export Failed")},
    };
    std::optional<QUuid> selectedGesture;
    foundation::ObservationToken importPosts;
    int imports = 0;
};

} // namespace

TEST_F(GesturesListPaneModelTest, TitleSubtitleAndToolbarFollowTheSelection) {
    // With nothing selected the count covers all scopes, 1 + 2 = 3, but importing and adding are
    // off and the help text asks for a scope.
    auto none = make(std::nullopt);
    EXPECT_EQ(none->title(), QStringLiteral("gestures.list.title"));
    EXPECT_EQ(none->subtitle(), QStringLiteral("3 gestures"));
    EXPECT_EQ(none->importHelp(), QStringLiteral("gestures.list.toolbar.import.select.scope"));
    EXPECT_FALSE(none->isImportEnabled());
    EXPECT_FALSE(none->isAddEnabled());
    EXPECT_FALSE(none->showsInheritedToggle());

    auto global = make(SidebarSelection::global());
    EXPECT_EQ(global->title(), QStringLiteral("shared.common.scope.allapps"));
    EXPECT_EQ(global->subtitle(), QStringLiteral("1 gesture"));
    EXPECT_FALSE(global->showsInheritedToggle());
    EXPECT_TRUE(global->inheritedGestures().isEmpty());
    EXPECT_EQ(global->importHelp(), QStringLiteral("gestures.list.toolbar.import.menu.help"));

    // The name carried by the selection, even when the stored record was renamed since.
    auto renamed = browser;
    renamed.displayName = QStringLiteral("Renamed");
    appsStore->add(renamed);
    auto app = make(SidebarSelection::app(browser));
    EXPECT_EQ(app->title(), QStringLiteral("Browser"));
    EXPECT_EQ(app->subtitle(), QStringLiteral("2 gestures"));
    EXPECT_TRUE(app->showsInheritedToggle());
    // The inherited gesture is the global "Close". It is reported before the toggle is used, so
    // this list does not depend on the toggle.
    EXPECT_EQ(app->inheritedGestures().size(), 1);
    EXPECT_EQ(app->inheritedToggleSymbol(), QStringLiteral("square.stack.3d.up"));
    app->toggleInheritedGestures();
    EXPECT_TRUE(app->showInheritedGestures());
    EXPECT_EQ(app->inheritedToggleHelp(), QStringLiteral("gestures.list.toolbar.toggle.inherited.hide"));

    // Moves a living model to another application, so the count has to be worked out again instead
    // of being kept from the browser. Zero takes the plural form.
    app->setSelection(
        SidebarSelection::app(AppInfo{QStringLiteral("org.example.Empty"), QStringLiteral("E"), true, {}}));
    EXPECT_EQ(app->subtitle(), QStringLiteral("0 gestures"));
}

TEST_F(GesturesListPaneModelTest, OnboardingCardShowsUntilDismissedOrCompleteAndMarksItselfDismissed) {
    auto model = make(SidebarSelection::global());
    EXPECT_TRUE(model->showsOnboardingCard());
    // All three steps start open although gestures are already seeded, so stored gestures alone
    // complete none of them.
    EXPECT_EQ(model->onboardingStatus(), (GesturesOnboardingStatus{false, false, false}));

    model->grantAccessibilityPermission();
    EXPECT_EQ(permissionsStore->requests, QStringList{QStringLiteral("accessibility")});

    // The call above is recorded as a request; the test sets the flag itself. Together with the
    // added application this still leaves a step open, so the card stays and nothing is stored as
    // dismissed.
    permissionsStore->setFlag(0, true);
    appsStore->add(browser);
    EXPECT_TRUE(model->showsOnboardingCard());
    EXPECT_FALSE(defaults.get(DefaultsKeys::Onboarding::onboardingCardDismissed));
    // Closes the last step. That hides the card and also stores it as dismissed, without a call to
    // dismissOnboarding().
    defaults.set(DefaultsKeys::Onboarding::onboardingGesturePerformed, true);
    EXPECT_TRUE(model->onboardingStatus().allComplete());
    EXPECT_FALSE(model->showsOnboardingCard());
    EXPECT_TRUE(defaults.get(DefaultsKeys::Onboarding::onboardingCardDismissed));

    // A reset of the flags shows the card again only while a step is open.
    defaults.set(DefaultsKeys::Onboarding::onboardingCardDismissed, false);
    notifications.post(NotificationNames::refreshOnboardingStatus);
    EXPECT_FALSE(model->showsOnboardingCard());
    // One open step out of three is enough. The card returns without the dismissed default being
    // cleared a second time.
    defaults.set(DefaultsKeys::Onboarding::onboardingGesturePerformed, false);
    notifications.post(NotificationNames::refreshOnboardingStatus);
    EXPECT_TRUE(model->showsOnboardingCard());
    model->dismissOnboarding();
    EXPECT_FALSE(model->showsOnboardingCard());
}

TEST_F(GesturesListPaneModelTest, BannerShowsOnlyWhileRecognitionIsOffAndNotStarting) {
    auto model = make(SidebarSelection::global());
    int changes = 0;
    // Counts how often the model asks to be redrawn. The signal belongs to a change in what the
    // pane shows, not to each state the recogniser publishes.
    QObject::connect(model.get(), &GesturesListPaneModel::changed, [&] { ++changes; });
    EXPECT_TRUE(model->showsRecognitionBanner());
    pellum::GestureRecognizerControlState control;
    control.isStarting = true;
    recognizer->publish(control);
    EXPECT_FALSE(model->showsRecognitionBanner());
    EXPECT_EQ(changes, 1);
    // Going from starting to enabled keeps the banner hidden, so the count stays at 1.
    control.isStarting = false;
    control.isEnabled = true;
    recognizer->publish(control);
    EXPECT_FALSE(model->showsRecognitionBanner());
    // A stroke changes the recogniser's state twice and the banner not at all: the pane is not redrawn for it.
    control.isRecording = true;
    recognizer->publish(control);
    control.isRecording = false;
    control.lastRecordedDirections = {GestureDirection::left};
    recognizer->publish(control);
    EXPECT_EQ(changes, 1);
    // The last published state already says enabled, and the request still reaches the recogniser.
    model->enableRecognition();
    EXPECT_EQ(recognizer->startCount, 1);
}

TEST_F(GesturesListPaneModelTest, AddRequestsNeedASelectionButPracticeAlwaysAsks) {
    auto none = make(std::nullopt);
    // Dropped, as there is no scope to add to. The notification that follows opens the sheet on
    // this same model, so practice does not go through that check.
    none->requestAddGesture();
    EXPECT_FALSE(none->showAddGesture());
    notifications.post(NotificationNames::startGesturePractice);
    EXPECT_TRUE(none->showAddGesture());

    // Made after the notification was posted, so its open sheet is the result of
    // requestAddGesture().
    auto global = make(SidebarSelection::global());
    global->requestAddGesture();
    EXPECT_TRUE(global->showAddGesture());
}

TEST_F(GesturesListPaneModelTest, ClipboardImportOpensTheSheetOrReportsWhy) {
    auto model = make(SidebarSelection::global());
    // The service has no preview yet, which is reported as an empty clipboard. This message is
    // shown as it is, not inside the "import failed: %1" format that the timeout uses.
    model->importFromClipboard();
    EXPECT_FALSE(model->importState().importPreview());
    ASSERT_TRUE(model->importState().importExportAlert());
    EXPECT_EQ(model->importState().importExportAlert()->message,
              QStringLiteral("gestures.import.error.clipboard.empty"));

    service->preview = previewOf({previewScope(GestureScope::global(), 1, 0)});
    // Cleared by hand, so the check for no alert further down shows that a successful import
    // raises none.
    model->importState().setImportExportAlert(std::nullopt);
    model->importFromClipboard();
    ASSERT_TRUE(model->importState().importPreview());
    EXPECT_EQ(model->importState().importPreview()->id, service->preview.id);
    EXPECT_FALSE(model->importState().importExportAlert());

    // The model hands a file import on through a notification. A count of exactly 1 also shows
    // that the two clipboard imports above posted none.
    model->requestImportFromFile();
    EXPECT_EQ(imports, 1);
}

TEST_F(GesturesListPaneModelTest, CopyChecksTheScopeAndReportsOnlyFailures) {
    const auto own = gestures.gestures(GestureScope::app(browser.bundleIdentifier));
    const auto global = gestures.gestures(GestureScope::global());
    auto model = make(SidebarSelection::app(browser));

    // Neither call copies: the first list is empty, and in the second one gesture belongs to
    // another scope. That list is refused as a whole, so the browser's own gesture in it is not
    // copied either.
    model->copyGestures({});
    model->copyGestures({own.first(), global.first()});
    EXPECT_TRUE(service->copiedGestures.isEmpty());

    model->copyGestures(own);
    // The list holds two gestures but the size is 1, so the double records one entry for each
    // copy, not for each gesture.
    ASSERT_EQ(service->copiedGestures.size(), 1);
    EXPECT_FALSE(model->importState().importExportAlert());

    // The service's reason takes the place of %1, so "disk full" becomes "copy failed: disk full".
    service->exportFailure = QStringLiteral("disk full");
    model->copyGestures(own);
    ASSERT_TRUE(model->importState().importExportAlert());
    EXPECT_EQ(model->importState().importExportAlert()->title, QStringLiteral("Export Failed"));
    EXPECT_EQ(model->importState().importExportAlert()->message, QStringLiteral("copy failed: disk full"));
}

// The clipboard's owner never answers: the import says it waits, ends at one deadline with a message or at once when
// cancelled, and an answer after either opens nothing.
TEST_F(GesturesListPaneModelTest, AnUnansweredClipboardImportEndsAtTheDeadlineOrOnCancelAndIgnoresLateAnswers) {
    strings.insert(QStringLiteral("gestures.import.error.clipboard.not.answering"), QStringLiteral("no answer"));
    service->preview = previewOf({previewScope(GestureScope::global(), 1, 0)});
    // From here on the service holds its callbacks instead of answering, and the test decides when
    // each one runs.
    service->holdsClipboardPreviews = true;
    auto model = make(SidebarSelection::global());
    int waitSignals = 0;
    QObject::connect(model.get(), &GesturesListPaneModel::readingClipboardChanged, [&] { ++waitSignals; });
    // Answers the oldest held request and removes it, so one call here matches one import.
    // ASSERT_FALSE needs a function that returns void; when it fails it leaves this lambda, not
    // the whole test.
    const auto answerLate = [&] {
        ASSERT_FALSE(service->heldClipboardPreviews.isEmpty());
        service->heldClipboardPreviews.takeFirst()(AsyncResult<GestureImportPreview>::success(service->preview));
    };

    model->importFromClipboard();
    EXPECT_TRUE(model->isReadingClipboard());
    // A second paste during the wait is dropped: it starts no request, and the signal count
    // further down shows that it did not change the waiting state.
    model->importFromClipboard();
    EXPECT_EQ(service->clipboardPreviews, 1) << "one paste waits at a time";
    // Stops one millisecond short of the limit and then steps onto it, so the wait has to end
    // exactly there.
    scheduler.advance(clipboardWaitLimit - std::chrono::milliseconds(1));
    EXPECT_TRUE(model->isReadingClipboard());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(model->isReadingClipboard());
    // One signal for the start of the wait and one for its end.
    EXPECT_EQ(waitSignals, 2);
    ASSERT_TRUE(model->importState().importExportAlert());
    EXPECT_EQ(model->importState().importExportAlert()->message, QStringLiteral("import failed: no answer"));
    // The answer is a success with a usable preview, so the sheet would open if the model did not
    // know that this request is over.
    answerLate();
    EXPECT_FALSE(model->importState().importPreview()) << "a late answer opens nothing";

    // Removes the timeout's alert, so the last check of this part shows that cancelling raises
    // none.
    model->importState().setImportExportAlert(std::nullopt);
    model->importFromClipboard();
    EXPECT_TRUE(model->isReadingClipboard());
    model->cancelClipboardImport();
    EXPECT_FALSE(model->isReadingClipboard());
    // Goes far past the limit. A deadline left running after the cancel would raise the alert
    // checked below.
    scheduler.advance(std::chrono::hours(1));
    answerLate();
    EXPECT_FALSE(model->importState().importPreview());
    EXPECT_FALSE(model->importState().importExportAlert());

    // Both earlier requests were answered and removed from the queue, so answerLate() now reaches
    // this one, and in spite of its name it answers in time.
    model->importFromClipboard();
    answerLate();
    EXPECT_FALSE(model->isReadingClipboard());
    ASSERT_TRUE(model->importState().importPreview()) << "an answer in time opens the sheet";
    // An answer has to end the deadline as well; otherwise a timeout would be reported while the
    // sheet is already open.
    scheduler.advance(std::chrono::hours(1));
    EXPECT_FALSE(model->importState().importExportAlert());
}
