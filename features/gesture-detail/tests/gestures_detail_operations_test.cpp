/*
 * Drives the operations behind a gesture's action list: selection, moves, deletes, copy and paste,
 * toasts, single tests and row texts. Tests act through the list callbacks, then compare the
 * model's edited actions with what the store holds. Clipboard reads can be held back and the clock
 * is advanced by hand, so late answers and deadlines need no real waiting. The gesture starts with
 * copy, paste and undo, which is why mid(3) picks out whatever a test has added.
 */
#include "gesture_detail_fixture.h"

#include "features/gesture_detail/action_clipboard.h"
#include "features/gesture_detail/gestures_detail_operations.h"

#include "sorvel/core/app_configuration.h"

#include <ordane/action_catalogue.h>

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using D = pellum::GestureDirection;

namespace {

GestureAction core(ordane::ActionKind kind) {
    return GestureAction::core(ordane::Action(kind));
}

// Members are built in the order they are declared, and each uses those above it: the gesture
// needs the fixture, the model the gesture, the operations the model, and the callbacks the
// operations. Changing the order would pass on objects that are not built yet.
struct OperationsTest : ::testing::Test {
    sorvel::features::testing::GestureDetailFixture fixture;
    GestureInfo gesture = fixture.addGesture(
        QStringLiteral("G"), {D::up},
        {core(ordane::ActionKind::copy), core(ordane::ActionKind::paste), core(ordane::ActionKind::undo)});
    GesturesDetailViewModel model{gesture.id, gesture.actions, {fixture.openPanel, fixture.strings}};
    // Only org.example.Mail counts as registered here, and the name lookup gives back any other id
    // unchanged. The paste rules and the row texts below depend on both.
    GesturesDetailOperations operations{
        model,
        {fixture.executor, fixture.pasteboard, fixture.strings, fixture.scheduler,
         [](const QString &id) { return id == QStringLiteral("org.example.Mail") ? QStringLiteral("Mail") : id; },
         [](const QString &id) { return id == QStringLiteral("org.example.Mail"); }}};
    GestureActionListCallbacks callbacks = operations.listCallbacks();

    OperationsTest() {
        // Without this connection an edit in the model would not reach the operations' own
        // editedActionsChanged.
        QObject::connect(&model, &GesturesDetailViewModel::editedActionsChanged, &operations,
                         &GesturesDetailOperations::editedActionsChanged);
        // Gives the model its stores and executor, and a callback through which its toolbar state
        // reaches the operations.
        model.configure(fixture.gesturesBox, fixture.appsBox, fixture.executor,
                        [this](const GesturesActionToolbarState &state) { operations.setToolbarState(state); });
        operations.resetLastEditedActions();
    }
    // Reads the gesture from the store each time, so a test sees what was saved and not the
    // model's own list.
    QList<GestureAction> stored() const { return fixture.gestures->gesture(gesture.id)->actions; }
};

} // namespace

TEST_F(OperationsTest, AddingKeepsTheSelectionSavesAndNamesTheActionInAToast) {
    operations.setSelectedActionIndex(2);
    callbacks.onAddAction(core(ordane::ActionKind::copy));
    // The new action goes to index 3, and the selection stays on 2 instead of jumping to it.
    EXPECT_EQ(operations.selectedActionIndex(), 2);
    EXPECT_EQ(stored().size(), 4);
    ASSERT_TRUE(operations.actionToast());
    EXPECT_TRUE(operations.actionToast()->message.startsWith(QStringLiteral("Added")));
    // The text keys start with "gestures.", so finding that here would mean a raw key was shown in
    // place of its text.
    EXPECT_FALSE(operations.actionToast()->message.contains(QStringLiteral("gestures.")));
}

TEST_F(OperationsTest, MovingTheSelectedRowFollowsItAndDeletingTheLastSelectsTheNewLast) {
    operations.setSelectedActionIndex(0);
    // The target counts gaps in the list before the move: 3 is the gap after the last of three
    // rows. Once row 0 is taken out, the action lands at index 2, and the selection goes with it.
    callbacks.onMove({0}, 3);
    EXPECT_EQ(model.editedActions(),
              (QList<GestureAction>{core(ordane::ActionKind::paste), core(ordane::ActionKind::undo),
                                    core(ordane::ActionKind::copy)}));
    EXPECT_EQ(operations.selectedActionIndex(), 2);
    EXPECT_EQ(stored(), model.editedActions());
    EXPECT_FALSE(operations.actionToast());

    // Row 2 is the selected and last one, so with two rows left the selection falls back to 1.
    // Deleting both of those leaves nothing to select, and the index becomes unset instead of 0.
    callbacks.onDeleteOffsets({2});
    EXPECT_EQ(operations.selectedActionIndex(), 1);
    callbacks.onDeleteOffsets({0, 1});
    EXPECT_TRUE(model.editedActions().isEmpty());
    EXPECT_EQ(operations.selectedActionIndex(), std::nullopt);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(OperationsTest, CopiedPositionsKeepTheirOrderAndPastingAppendsThemAgainAndAgain) {
    // The order given is kept, so undo at 2 comes before copy at 0. The list has indexes 0 to 2,
    // so 9 and -1 are skipped and do not spoil the copy.
    callbacks.onCopyActions({2, 0, 9, -1});
    callbacks.onPasteActions();
    callbacks.onPasteActions();
    const auto undo = core(ordane::ActionKind::undo);
    const auto copy = core(ordane::ActionKind::copy);
    // Two pastes of undo and copy give four added actions, since a paste leaves the clipboard as
    // it was.
    EXPECT_EQ(model.editedActions().mid(3), (QList<GestureAction>{undo, copy, undo, copy}));
    EXPECT_EQ(stored(), model.editedActions());
    EXPECT_FALSE(operations.actionClipboardAlert());
}

TEST_F(OperationsTest, AMalformedClipboardShowsAnAlertAndLosesNothing) {
    // This is well-formed JSON with a known version, but the action inside has the wrong shape,
    // which makes the whole content invalid.
    fixture.pasteboard.text = QStringLiteral("{\"version\": 1, \"actions\": [{\"core\": 5}]}");
    int alerts = 0;
    QObject::connect(&operations, &GesturesDetailOperations::clipboardAlertChanged, [&] { ++alerts; });
    callbacks.onPasteActions();
    ASSERT_TRUE(operations.actionClipboardAlert());
    EXPECT_EQ(
        operations.actionClipboardAlert()->message,
        fixture.strings.string(QStringLiteral("gestures.actions.clipboard.error.invalid"), QStringLiteral("Gestures")));
    EXPECT_EQ(model.editedActions(), gesture.actions);
    EXPECT_EQ(stored(), gesture.actions);
    // Kept to show that the second alert has an id of its own although its message is the same.
    const auto first = operations.actionClipboardAlert()->id;
    operations.clearActionClipboardAlert();
    callbacks.onPasteActions();
    EXPECT_NE(operations.actionClipboardAlert()->id, first);
    // The signal fires for the first alert, for clearing it and for the second alert.
    EXPECT_EQ(alerts, 3);
}

TEST_F(OperationsTest, APasteThatArrivesLaterIsAddedThenAndDroppedOnceThePaneIsGone) {
    callbacks.onCopyActions({0});
    // From here on a read is queued in heldReads, and calling the queued entry delivers the
    // content.
    fixture.pasteboard.holdsReads = true;
    callbacks.onPasteActions();
    EXPECT_EQ(model.editedActions(), gesture.actions) << "nothing is added before the content arrives";
    ASSERT_EQ(fixture.pasteboard.heldReads.size(), 1);
    // The entry is taken out of the queue first and then called, so the next size check counts new
    // reads only.
    fixture.pasteboard.heldReads.takeFirst()();
    EXPECT_EQ(model.editedActions().mid(3), (QList<GestureAction>{core(ordane::ActionKind::copy)}));

    {
        // A second operations object on the same model, destroyed at the end of this block while
        // its read is still waiting.
        GesturesDetailOperations closed{
            model, {fixture.executor, fixture.pasteboard, fixture.strings, fixture.scheduler, {}, [](const QString &) {
                        return true;
                    }}};
        closed.pasteActions();
    }
    ASSERT_EQ(fixture.pasteboard.heldReads.size(), 1);
    // The answer now arrives for an object that no longer exists. It must add nothing, so the
    // count stays at four: the three first actions and the one pasted above.
    fixture.pasteboard.heldReads.takeFirst()();
    EXPECT_EQ(model.editedActions().size(), 4);
}

TEST_F(OperationsTest, APasteWithActionsTheRulesRefuseAddsNoneAndNamesEachRefusedOne) {
    const auto fine = GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org")));
    // This and the next three are each refused for themselves: a file address, a program path that
    // is not a registered application, a custom name that is not known, and windowMove with its
    // default values.
    const auto localFile = GestureAction::core(ordane::Action::openURL(QStringLiteral("file:///tmp/x.desktop")));
    const auto program = GestureAction::core(ordane::Action::launchApplication(QStringLiteral("/bin/sh")));
    const auto unknown = GestureAction::custom(QStringLiteral("launchRockets"));
    const auto freeMove = GestureAction::core(ordane::ActionRegistry::defaultAction(ordane::ActionKind::windowMove));
    fixture.pasteboard.text =
        QString::fromUtf8(ActionClipboardPayload{1, {fine, localFile, program, unknown, freeMove}}.encoded());
    callbacks.onPasteActions();
    ASSERT_TRUE(operations.actionClipboardAlert());
    const auto &message = operations.actionClipboardAlert()->message;
    EXPECT_TRUE(message.contains(QStringLiteral("file:///tmp/x.desktop")));
    EXPECT_TRUE(message.contains(QStringLiteral("/bin/sh")));
    EXPECT_TRUE(message.contains(QStringLiteral("custom (launchRockets): ")));
    EXPECT_TRUE(message.contains(QStringLiteral("• windowMove (")));
    // One reason line and four refused actions make five lines, and so four line breaks.
    EXPECT_EQ(message.count(u'\n'), 4) << "a reason line and one line per refused action";
    EXPECT_FALSE(message.contains(QStringLiteral("example.org")));
    // A single refused action stops the whole paste, so the acceptable web address is not added
    // either.
    EXPECT_EQ(model.editedActions(), gesture.actions);
    EXPECT_EQ(stored(), gesture.actions);

    // The same actions without the refused ones paste as usual.
    const auto mail = GestureAction::core(ordane::Action::launchApplication(QStringLiteral("org.example.Mail")));
    // The application id passes because the services above report it as registered, unlike the
    // path /bin/sh.
    fixture.pasteboard.text = QString::fromUtf8(ActionClipboardPayload{1, {fine, mail}}.encoded());
    callbacks.onPasteActions();
    EXPECT_EQ(model.editedActions().mid(3), (QList<GestureAction>{fine, mail}));
}

TEST_F(OperationsTest, APasteThatWouldTakeAGesturePastItsActionBoundIsRefused) {
    const auto limit = AppConfiguration::Limits::maximumActionsPerGesture;
    // Builds clipboard text with the given number of identical copy actions.
    const auto payload = [](qsizetype count) {
        return QString::fromUtf8(
            ActionClipboardPayload{1, QList<GestureAction>(count, core(ordane::ActionKind::copy))}.encoded());
    };
    const auto tooMany =
        fixture.strings.string(QStringLiteral("gestures.actions.clipboard.error.too.many"), QStringLiteral("Gestures"));
    // More than a gesture may hold at all is refused before the actions are read.
    EXPECT_EQ(std::get<ActionClipboardError>(ActionClipboardPayload::decode(payload(limit + 1).toUtf8())),
              ActionClipboardError::tooMany);
    // The gesture holds three: it can take up to the bound, not one more.
    fixture.pasteboard.text = payload(limit - 2);
    callbacks.onPasteActions();
    ASSERT_TRUE(operations.actionClipboardAlert());
    EXPECT_EQ(operations.actionClipboardAlert()->message, tooMany);
    EXPECT_EQ(model.editedActions(), gesture.actions);
    operations.clearActionClipboardAlert();
    // Three plus limit - 3 is exactly the limit, which is still allowed.
    fixture.pasteboard.text = payload(limit - 3);
    callbacks.onPasteActions();
    EXPECT_FALSE(operations.actionClipboardAlert());
    EXPECT_EQ(model.editedActions().size(), limit);
}

TEST_F(OperationsTest, ActionsThatWouldTakeTheStoresPastTheirBoundAreRefusedWithAMessageNotSilently) {
    // The stores keep four actions in all; the gesture holds three.
    fixture.gestures->maximumActions = 4;
    const auto paste = [&](qsizetype count) {
        fixture.pasteboard.text = QString::fromUtf8(
            ActionClipboardPayload{1, QList<GestureAction>(count, core(ordane::ActionKind::copy))}.encoded());
        callbacks.onPasteActions();
    };
    // Three plus two is five, one over the bound of four. The paste is refused as a whole; the one
    // action that would fit is not added.
    paste(2);
    ASSERT_TRUE(operations.actionClipboardAlert());
    EXPECT_TRUE(operations.actionClipboardAlert()->message.startsWith(u"Sorvel keeps at most 4 actions"))
        << operations.actionClipboardAlert()->message.toStdString();
    EXPECT_EQ(model.editedActions(), gesture.actions);
    EXPECT_EQ(stored(), gesture.actions);
    operations.clearActionClipboardAlert();

    // Added from the menu, an action that does not fit is told too, and the list shows what is kept.
    model.addAction(core(ordane::ActionKind::redo));
    EXPECT_FALSE(operations.actionClipboardAlert()) << "it fits";
    EXPECT_EQ(stored().size(), 4);
    // This would be the fifth action. After the refusal the model's list matches the stored four,
    // so no row is shown that was not kept.
    model.addAction(core(ordane::ActionKind::cut));
    ASSERT_TRUE(operations.actionClipboardAlert());
    EXPECT_EQ(model.editedActions(), stored());
    EXPECT_EQ(stored().size(), 4);
}

TEST_F(OperationsTest, ToastHidesAfterTwoSecondsAndANewerToastGetsItsOwnTwoSeconds) {
    operations.showActionToast(QStringLiteral("one"));
    // The first toast is due to hide at 2000 ms and the second, shown at 1500 ms, at 3500 ms. The
    // steps below stop at 2500, 3499 and 3500 ms.
    fixture.scheduler.advance(std::chrono::milliseconds(1500));
    operations.showActionToast(QStringLiteral("one"));
    const auto second = operations.actionToast();
    fixture.scheduler.advance(std::chrono::milliseconds(1000));
    // At 2500 ms the first toast's time has passed, and its hide must not take the newer toast
    // away.
    EXPECT_EQ(operations.actionToast(), second);
    fixture.scheduler.advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(operations.actionToast());
    fixture.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(operations.actionToast());

    // Leaving the screen takes the toast away with its pending hide.
    operations.showActionToast(QStringLiteral("left"));
    operations.dismissToast();
    EXPECT_FALSE(operations.actionToast());
    fixture.scheduler.advance(std::chrono::seconds(5));
    EXPECT_FALSE(operations.actionToast());
}

namespace {
// Describes a desktop that lacks lockScreen in addition to the kinds that no desktop has a method
// for.
struct NoScreenLocker final : ordane::ActionAvailability {
    bool isAvailable(ordane::ActionKind kind) const override {
        return kind != ordane::ActionKind::lockScreen && !ordane::hasNoMethodOnAnyDesktop(kind);
    }
};
} // namespace

// The rows follow what this desktop can run now, as the availability the view hands over answers.
TEST_F(OperationsTest, RowsAndAddMenusMarkWhatTheDesktopLacksNow) {
    // The two empty functions are the name lookup and the registration check; the rows asked about
    // below name no application. The last entry is the availability under test.
    GesturesDetailOperations::Services services{fixture.executor,
                                                fixture.pasteboard,
                                                fixture.strings,
                                                fixture.scheduler,
                                                {},
                                                {},
                                                std::make_shared<NoScreenLocker>()};
    // Shares the model with the fixture's operations, so a different answer for the same action
    // comes from the services.
    GesturesDetailOperations withoutLocker(model, services);
    const auto rows = withoutLocker.listCallbacks();
    EXPECT_EQ(rows.parameterDescription(core(ordane::ActionKind::lockScreen)),
              QStringLiteral("Not available on this desktop."));
    // An available action without a parameter has no description at all, which is different from
    // an empty text.
    EXPECT_EQ(rows.parameterDescription(core(ordane::ActionKind::volumeUp)), std::nullopt);
    // The callbacks also pass the availability on, so that a menu can ask about a kind that has no
    // row yet.
    ASSERT_TRUE(rows.actionAvailability);
    EXPECT_FALSE(rows.actionAvailability->isAvailable(ordane::ActionKind::lockScreen));
    EXPECT_EQ(callbacks.parameterDescription(core(ordane::ActionKind::lockScreen)), std::nullopt)
        << "the default knows no missing method but those no desktop here has";
}

TEST_F(OperationsTest, SingleTestsRunOnlyRunnableActionsAndRowsNameRegisteredApplications) {
    // An address action with an empty address is not runnable, so the executor must not see it;
    // only the copy below reaches it.
    callbacks.onTest(GestureAction::core(ordane::Action::openURL(QString())));
    callbacks.onTest(core(ordane::ActionKind::copy));
    EXPECT_EQ(fixture.executor.executed, QList<GestureAction>{core(ordane::ActionKind::copy)});

    EXPECT_EQ(callbacks.parameterDescription(
                  GestureAction::core(ordane::Action::launchApplication(QStringLiteral("org.example.Mail")))),
              QStringLiteral("Mail"));
    EXPECT_EQ(callbacks.parameterDescription(
                  GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org")))),
              QStringLiteral("https://example.org"));
    EXPECT_EQ(callbacks.parameterDescription(core(ordane::ActionKind::copy)), std::nullopt);
    // Shortcuts read as this desktop names its keys, whichever form they were stored in; an action the desktop
    // has no counterpart for says so in its row.
    EXPECT_EQ(
        callbacks.parameterDescription(GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⇧⌘T")))),
        QStringLiteral("Ctrl+Shift+T"));
    // The Command sign in the shortcut above is shown as Ctrl, while one already written with this
    // desktop's key names comes back unchanged.
    EXPECT_EQ(callbacks.parameterDescription(
                  GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("Super+L")))),
              QStringLiteral("Super+L"));
    EXPECT_EQ(callbacks.parameterDescription(core(ordane::ActionKind::missionControl)),
              QStringLiteral("Not available on this desktop."));
    EXPECT_EQ(callbacks.parameterDescription(core(ordane::ActionKind::runShortcut)),
              QStringLiteral("Not available on this desktop."));
    // The empty address that keeps this action from running does not keep it from being edited,
    // which is how it can get one.
    EXPECT_TRUE(callbacks.canEditAction(GestureAction::core(ordane::Action::openURL(QString()))));
    EXPECT_FALSE(callbacks.canEditAction(GestureAction::custom(AppConfiguration::GestureActions::openMainWindow)));
    // With three actions the valid rows are 0 to 2, so 3 is one past the end.
    EXPECT_FALSE(callbacks.isDeleteEnabled(3));
}

// An owner of the clipboard that never answers: the paste says it waits, ends at one deadline with a message, or at
// once when cancelled, and what the clipboard sends after either is dropped.
struct UnansweredPasteTest : OperationsTest {
    // Counts changes of the waiting state: one when a paste begins to wait and one when it ends.
    int waitSignals = 0;
    UnansweredPasteTest() {
        callbacks.onCopyActions({0});
        fixture.pasteboard.holdsReads = true;
        // Connected before the paste, so the start of the wait is already counted when a test
        // begins.
        QObject::connect(&operations, &GesturesDetailOperations::readingClipboardChanged, [this] { ++waitSignals; });
        callbacks.onPasteActions();
    }
    // Delivers the one read still held. A timeout or a cancel does not take it out of the
    // pasteboard, so its answer can still arrive afterwards.
    void answerLate() {
        ASSERT_EQ(fixture.pasteboard.heldReads.size(), 1);
        fixture.pasteboard.heldReads.takeFirst()();
    }
};

TEST_F(UnansweredPasteTest, EndsAtTheDeadlineWithAMessageAndIgnoresTheLateAnswer) {
    EXPECT_TRUE(operations.isReadingClipboard());
    EXPECT_EQ(waitSignals, 1);
    // One millisecond short of the limit the paste is still waiting; the next millisecond ends it.
    fixture.scheduler.advance(clipboardWaitLimit - std::chrono::milliseconds(1));
    EXPECT_TRUE(operations.isReadingClipboard());
    EXPECT_FALSE(operations.actionClipboardAlert());

    fixture.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(operations.isReadingClipboard());
    EXPECT_EQ(waitSignals, 2);
    ASSERT_TRUE(operations.actionClipboardAlert());
    EXPECT_EQ(operations.actionClipboardAlert()->message,
              fixture.strings.string(QStringLiteral("gestures.actions.clipboard.error.not.answering"),
                                     QStringLiteral("Gestures")));
    EXPECT_FALSE(operations.actionClipboardAlert()->message.startsWith(QStringLiteral("gestures.")));
    // Kept to show that the late answer neither replaces this alert nor raises another.
    const auto alert = operations.actionClipboardAlert()->id;

    answerLate();
    EXPECT_EQ(model.editedActions(), gesture.actions);
    EXPECT_EQ(stored(), gesture.actions);
    EXPECT_EQ(operations.actionClipboardAlert()->id, alert);
    // Still two, because the wait has already ended and a late answer must not end it again.
    EXPECT_EQ(waitSignals, 2);
}

TEST_F(UnansweredPasteTest, CancelEndsAtOnceAndNothingIsAppliedAfterwards) {
    operations.cancelPaste();
    EXPECT_FALSE(operations.isReadingClipboard());
    EXPECT_EQ(waitSignals, 2);
    // A deadline left running after the cancel would show its alert during this hour.
    fixture.scheduler.advance(std::chrono::hours(1));
    EXPECT_FALSE(operations.actionClipboardAlert()) << "a cancelled paste does not time out later";

    answerLate();
    EXPECT_EQ(model.editedActions(), gesture.actions);
    EXPECT_EQ(stored(), gesture.actions);
    EXPECT_FALSE(operations.actionClipboardAlert());

    // The next paste is a paste of its own.
    callbacks.onPasteActions();
    EXPECT_TRUE(operations.isReadingClipboard());
    answerLate();
    EXPECT_FALSE(operations.isReadingClipboard());
    EXPECT_EQ(model.editedActions().mid(3), (QList<GestureAction>{core(ordane::ActionKind::copy)}));
}

TEST_F(UnansweredPasteTest, AnAnswerInTimeIsAddedAndTheDeadlineDoesNotFire) {
    fixture.scheduler.advance(clipboardWaitLimit / 2);
    answerLate();
    EXPECT_FALSE(operations.isReadingClipboard());
    EXPECT_EQ(model.editedActions().mid(3), (QList<GestureAction>{core(ordane::ActionKind::copy)}));
    // The answer has to drop the deadline too, or an alert would follow a paste that succeeded.
    fixture.scheduler.advance(std::chrono::hours(1));
    EXPECT_FALSE(operations.actionClipboardAlert());
}
