/*
 * Drives the gesture detail pane and its model through selection, toolbar presses, edits, dialogs,
 * pastes and toasts, and checks both the widgets and the stored gestures. Selecting a gesture
 * gives the pane a view, whose model hands closures back through the toolbar state; the tests call
 * those closures as the buttons would. An edit travels from the closure to the view's list, from
 * there to the store, and shows up as a toast. Time and the clipboard belong to the fixture, so
 * timeouts are reached by advancing its scheduler. Tests that check keyboard focus need an active
 * window first.
 */
#include "gesture_detail_fixture.h"

#include "features/gesture_actions/gesture_action_list.h"
#include "features/gesture_actions/gestures_action_empty_state.h"
#include "features/gesture_detail/action_toast.h"
#include "features/gesture_detail/gestures_detail_pane.h"
#include "features/gesture_detail/gestures_detail_view.h"

#include "features/services/testing/rich_text_findings.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/ui/clipboard_wait_note.h"
#include "sorvel/ui/empty_state_card.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QVariantAnimation>

#include <utility>

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using D = pellum::GestureDirection;

namespace {

// Serves the kinds that need no parameter. Actions with a text, such as a URL, are built from
// their own ordane::Action factory instead.
GestureAction core(ordane::ActionKind kind) {
    return GestureAction::core(ordane::Action(kind));
}

// Runs a toast's transition to its end at once, as if its 0.2 seconds had passed.
void finishTransition(GesturesActionToastView &toast) {
    // The search covers nested children too, so it finds the animation wherever below the toast it
    // is parented.
    for (auto *animation : toast.findChildren<QVariantAnimation *>()) {
        // Reaching the duration applies the end value and stops a running animation, so whatever
        // hangs on its finished signal runs before this call returns.
        animation->setCurrentTime(animation->duration());
    }
}

// Two stored gestures cover both states of the view: one with a copy action at index 0 and a URL
// action at index 1, and one with an empty list. The members initialise in this order, so the
// fixture must stay first: the services and both gestures are made from it.
struct PaneTest : ::testing::Test {
    sorvel::features::testing::GestureDetailFixture fixture;
    GestureDetailServices services = fixture.detailServices();
    GestureInfo withActions =
        fixture.addGesture(QStringLiteral("Back"), {D::left},
                           {core(ordane::ActionKind::copy),
                            GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org")))});
    GestureInfo withoutActions = fixture.addGesture(QStringLiteral("Empty"), {D::right});
};

} // namespace

// Works on the pane's model alone, with no widget. The counter follows the answers: 0 after the
// first press and the cancel, 1 after running once, 2 after running always, and 3 after a press
// that no longer asks.
TEST_F(PaneTest, TheTestButtonAsksUntilTheUserSaysNotTo) {
    GesturesDetailPaneModel pane(std::nullopt, fixture.defaults);
    int runs = 0;
    GesturesActionToolbarState state;
    state.canTest = true;
    state.test = [&] { ++runs; };
    pane.setToolbarState(state);

    // The press only raises the confirmation; the test closure waits for one of the two run
    // answers.
    pane.pressTest();
    EXPECT_TRUE(pane.showingTestConfirmation());
    EXPECT_EQ(runs, 0);
    pane.cancelTest();
    EXPECT_EQ(runs, 0);
    pane.pressTest();
    pane.runTestOnce();
    EXPECT_EQ(runs, 1);
    // Running once must leave the stored preference alone, or the next press would skip the
    // question.
    EXPECT_FALSE(pane.skipTestConfirmation());
    pane.pressTest();
    // This answer does two things: it runs the test and writes the preference, which the next
    // press reads.
    pane.runTestAlways();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(fixture.defaults.get(DefaultsKeys::GestureRecognition::skipGestureTestConfirmation));
    pane.pressTest();
    EXPECT_FALSE(pane.showingTestConfirmation());
    EXPECT_EQ(runs, 3);

    // A different selection disables the toolbar; the same one changes nothing.
    pane.setSelectedGestureID(withActions.id);
    EXPECT_FALSE(pane.toolbarState().canTest);
    // The state is set again because the selection change has just disabled it; only an enabled
    // state can show that selecting the same gesture leaves it untouched.
    pane.setToolbarState(state);
    pane.setSelectedGestureID(withActions.id);
    EXPECT_TRUE(pane.toolbarState().canTest);
}

// Walks one pane through its states in order: placeholder, a gesture with actions, an empty
// gesture, a deleted gesture, and back to no selection. Each step starts from what the previous
// one left behind.
TEST_F(PaneTest, ShowsThePlaceholderThenTheSelectedGestureAndFollowsTheSelection) {
    GesturesDetailPane pane(std::nullopt, services);
    pane.resize(420, 520);
    pane.show();
    EXPECT_TRUE(pane.placeholder());
    EXPECT_FALSE(pane.addButton()->isEnabled());
    EXPECT_FALSE(pane.testButton()->isEnabled());
    EXPECT_EQ(pane.addButton()->objectName(), QStringLiteral("actions-add"));
    EXPECT_EQ(pane.testButton()->objectName(), QStringLiteral("actions-test"));
    sorvel::features::testing::saveScreenshot(pane, QStringLiteral("detail-pane-placeholder"));

    pane.setSelectedGestureID(withActions.id);
    auto *view = pane.detailView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(pane.addButton()->isEnabled());
    EXPECT_TRUE(pane.testButton()->isEnabled());
    EXPECT_EQ(pane.navigationTitle(), QStringLiteral("Back"));
    EXPECT_EQ(view->actionList()->actions(), withActions.actions);
    // Row 1 is selected so that the switch below has a selection to clear; the next gesture has no
    // row 1.
    view->operations().setSelectedActionIndex(1);
    view->operations().showActionToast(QStringLiteral("Added \u201cCopy\u201d"));
    // Without this the screenshot would catch the toast at the start of its entrance instead of at
    // rest.
    finishTransition(*view->toastView());
    sorvel::features::testing::saveScreenshot(pane, QStringLiteral("detail-pane-actions"));

    // The same view (and model) follows the selection; the selection is cleared.
    pane.setSelectedGestureID(withoutActions.id);
    // Comparing pointers proves that the view was kept. Its state is therefore carried over unless
    // the switch resets it, which is why the selection is checked next.
    EXPECT_EQ(pane.detailView(), view);
    EXPECT_EQ(view->operations().selectedActionIndex(), std::nullopt);
    EXPECT_TRUE(view->emptyState()->isVisibleTo(&pane));
    // An empty gesture has nothing to run but can still take its first action, so the two buttons
    // differ here.
    EXPECT_FALSE(pane.testButton()->isEnabled());
    EXPECT_TRUE(pane.addButton()->isEnabled());
    sorvel::features::testing::saveScreenshot(pane, QStringLiteral("detail-pane-empty"));

    // Deleting the shown gesture elsewhere turns the view into the missing-gesture card.
    fixture.gesturesBox.remove(withoutActions);
    // The selection still names the removed gesture, so the view stays and swaps its content. Only
    // clearing the selection, further down, takes the view away.
    EXPECT_TRUE(view->isShowingMissingGesture());
    EXPECT_TRUE(view->missingCard()->isVisibleTo(&pane));
    EXPECT_EQ(pane.navigationTitle(), QStringLiteral("Gesture"));
    EXPECT_FALSE(pane.addButton()->isEnabled());

    pane.setSelectedGestureID(std::nullopt);
    EXPECT_FALSE(pane.detailView());
    EXPECT_FALSE(pane.addButton()->isEnabled());
}

// Going from an empty list to one with two actions looks just like two additions. The switch must
// reset the list that edits are compared with, or it would raise a toast and write to the store.
TEST_F(PaneTest, SwitchingToAGestureWithMoreActionsNeitherAnnouncesNorSavesIt) {
    GesturesDetailPane pane(withoutActions.id, services);
    pane.resize(420, 520);
    pane.show();
    auto *view = pane.detailView();
    ASSERT_TRUE(view);
    int saves = 0;
    const auto token = fixture.gestures->observeDidChange([&saves] { ++saves; });

    pane.setSelectedGestureID(withActions.id);
    EXPECT_EQ(view->viewModel().editedActions(), withActions.actions);
    EXPECT_FALSE(view->toastView());
    EXPECT_EQ(saves, 0);

    // The next edit is compared with the switched-to list: one added action, one toast.
    pane.model().toolbarState().addAction(core(ordane::ActionKind::redo));
    EXPECT_EQ(saves, 1);
    ASSERT_TRUE(view->toastView());
    EXPECT_TRUE(view->toastView()->toast().message.contains(QStringLiteral("Redo")));
}

// Follows edits from the toolbar closure into the store, then checks that the dialogs mirror the
// model: setting a pending value opens one, and clearing it closes it.
TEST_F(PaneTest, TheViewSavesEditsAndPresentsTheDeleteConfirmationAndTheSheet) {
    GesturesDetailPane pane(withActions.id, services);
    pane.resize(420, 520);
    pane.show();
    auto *view = pane.detailView();
    ASSERT_TRUE(view);

    pane.model().toolbarState().addAction(core(ordane::ActionKind::redo));
    // The gesture began with two actions, so one addition gives three in the store without any
    // explicit save from the test.
    EXPECT_EQ(fixture.gestures->gesture(withActions.id)->actions.size(), 3);
    ASSERT_TRUE(view->toastView());
    EXPECT_TRUE(view->toastView()->toast().message.contains(QStringLiteral("Redo")));
    // Moves the fixture's scheduler instead of waiting; by two seconds the toast has run out and
    // the view no longer holds it.
    fixture.scheduler.advance(std::chrono::seconds(2));
    EXPECT_FALSE(view->toastView());

    view->viewModel().requestDeletion(0);
    ASSERT_TRUE(view->deleteConfirmation());
    // Rejecting the box must also clear the model's pending index, since a leftover index would
    // keep the question open in the model.
    view->deleteConfirmation()->reject();
    EXPECT_FALSE(view->viewModel().pendingDeletionIndex());
    EXPECT_EQ(view->viewModel().editedActions().size(), 3);

    // A keyboard shortcut with an empty text still needs its parameter, so adding it opens the
    // sheet instead of appending to the list.
    pane.model().toolbarState().addAction(GestureAction::core(ordane::Action::keyboardShortcut(QString())));
    ASSERT_TRUE(view->parameterSheet());
    view->viewModel().setPendingAction(std::nullopt);
    EXPECT_FALSE(view->parameterSheet());
}

TEST_F(PaneTest, AChangeOfTheShownGestureMadeElsewhereReplacesTheListAndIsNotOverwritten) {
    GesturesDetailPane pane(withActions.id, services);
    pane.show();
    auto *view = pane.detailView();
    ASSERT_TRUE(view);

    auto changed = withActions;
    changed.actions = {core(ordane::ActionKind::redo)};
    // The update goes through the box, as a change from another window would, and the view must
    // take over the new list without being told to reload.
    fixture.gesturesBox.update(changed);
    EXPECT_EQ(view->viewModel().editedActions(), changed.actions);

    // The next edit here builds on what is stored now, not on the list shown before.
    pane.model().toolbarState().addAction(core(ordane::ActionKind::undo));
    const QList<GestureAction> expected{core(ordane::ActionKind::redo), core(ordane::ActionKind::undo)};
    EXPECT_EQ(fixture.gestures->gesture(withActions.id)->actions, expected);

    // Adding an unrelated gesture also notifies the store's observers, and must leave the shown
    // list as it is.
    fixture.addGesture(QStringLiteral("Another"), {D::down});
    EXPECT_EQ(view->viewModel().editedActions(), expected);
}

// Opens the three message boxes in turn and answers each before the next, so that no box is left
// over another. Their texts are compared word for word, so a change of wording has to be made here
// too.
TEST_F(PaneTest, TheConfirmationsShowTheirTitleAboveTheirMessage) {
    GesturesDetailPane pane(withActions.id, services);
    pane.resize(420, 520);
    pane.show();
    auto *view = pane.detailView();
    ASSERT_TRUE(view);

    pane.testButton()->click();
    auto *test = pane.testConfirmation();
    ASSERT_TRUE(test);
    EXPECT_EQ(test->text(), QStringLiteral("Run this gesture's actions now?"));
    EXPECT_FALSE(test->informativeText().isEmpty());
    // One button for each answer the pane's model takes: cancel, run once and run always.
    EXPECT_EQ(test->buttons().size(), 3);
    test->reject();
    EXPECT_TRUE(fixture.executor.executed.isEmpty());

    view->viewModel().requestDeletion(0);
    auto *deletion = view->deleteConfirmation();
    ASSERT_TRUE(deletion);
    EXPECT_EQ(deletion->text(), QStringLiteral("Delete this action?"));
    EXPECT_EQ(deletion->informativeText(), QStringLiteral("The action is removed from the gesture."));
    deletion->reject();

    // Nothing has been copied in this test, so the paste fails at once and the alert is there when
    // the call returns.
    view->operations().pasteActions();
    auto *alert = view->clipboardAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Cannot Paste Actions"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("The clipboard holds no copied actions."));
    alert->accept();

    // A short message keeps its line whole instead of wrapping word by word under a two-word title, and is never
    // read as markup.
    view->viewModel().requestDeletion(0);
    // This is the object name QMessageBox gives its own label for the informative text. It comes
    // from inside Qt, hence the null check before the label is used.
    auto *informative = view->deleteConfirmation()->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    // The minimum width must cover the whole text measured in the label's own font, since that is
    // what stops the layout from breaking the line.
    EXPECT_GE(informative->minimumWidth(), informative->fontMetrics().horizontalAdvance(informative->text()));

    // Return answers with the safe button: the action stays.
    const auto before = view->viewModel().editedActions();
    view->deleteConfirmation()->activateWindow();
    QTest::keyClick(view->deleteConfirmation(), Qt::Key_Return);
    EXPECT_EQ(view->viewModel().editedActions(), before);
    // An unchanged list alone would also fit a key press that did nothing; the cleared index shows
    // that Return really answered the box.
    EXPECT_EQ(view->viewModel().pendingDeletionIndex(), std::nullopt);
}

// A paste that waits on the clipboard's owner shows a note over the view with a way out; when nobody answers, the
// deadline ends it with an alert that says so.
TEST_F(PaneTest, AWaitingPasteShowsANoteWithCancelAndEndsWithAnAlertAtTheDeadline) {
    GesturesDetailPane pane(withActions.id, services);
    pane.resize(420, 520);
    pane.show();
    auto *view = pane.detailView();
    ASSERT_TRUE(view);
    auto *note = view->clipboardWaitNote();
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isVisible());
    // From here on the pasteboard keeps each read in heldReads instead of answering, which is how
    // the test plays a clipboard owner that stays silent.
    fixture.pasteboard.holdsReads = true;

    view->operations().pasteActions();
    EXPECT_TRUE(note->isVisible());
    // The busy cursor and the note come and go together, so both are checked on the way in and on
    // the way out.
    EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
    note->findChild<QPushButton *>(QStringLiteral("clipboard-wait-cancel"))->click();
    EXPECT_FALSE(note->isVisible());
    EXPECT_NE(view->cursor().shape(), Qt::BusyCursor);
    // Cancelling is the user's own choice, so it ends the wait without an alert, unlike the
    // deadline below.
    EXPECT_FALSE(view->clipboardAlert());

    view->operations().pasteActions();
    EXPECT_TRUE(note->isVisible());
    // The second wait is left alone, and advancing by the full limit makes the deadline fire
    // within this call.
    fixture.scheduler.advance(clipboardWaitLimit);
    EXPECT_FALSE(note->isVisible());
    auto *alert = view->clipboardAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informativeText(), QStringLiteral("The program that holds the clipboard did not send it within 5 "
                                                       "seconds. Nothing was pasted."));
    alert->accept();
    // The list is emptied before the held answers run, so an answer that starts another read
    // cannot change the list being walked.
    for (const auto &late : std::exchange(fixture.pasteboard.heldReads, {})) {
        late();
    }
    // Answers that arrive after the wait has ended must be dropped: the gesture still has just its
    // copy and URL actions.
    EXPECT_EQ(view->viewModel().editedActions(), withActions.actions);
}

TEST_F(PaneTest, TheKeyboardGoesOnInTheActionListAfterEachOfThePanesDialogs) {
    GesturesDetailPane pane(withActions.id, services);
    pane.resize(420, 520);
    pane.show();
    // A widget has keyboard focus only while its window is active, so without this wait the focus
    // checks below would fail for reasons unrelated to the pane.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    auto *view = pane.detailView();
    ASSERT_TRUE(view);
    QListView *list = view->actionList()->listView();
    list->setFocus();
    // The Delete key acts on the current row, so one has to be set before the first round.
    list->setCurrentIndex(list->model()->index(0, 0));
    ASSERT_TRUE(list->hasFocus());

    // Delete asks, the answer deletes, and the next Delete asks again: the focus came back to the list.
    for (int round = 0; round < 2; ++round) {
        QTest::keyClick(list, Qt::Key_Delete);
        auto *confirmation = view->deleteConfirmation();
        ASSERT_TRUE(confirmation) << "round " << round;
        ASSERT_TRUE(QTest::qWaitForWindowActive(confirmation));
        // The button is found by its role and not by its label, so the test doesn't depend on the
        // wording.
        for (auto *button : confirmation->buttons()) {
            if (confirmation->buttonRole(button) == QMessageBox::DestructiveRole) {
                button->click();
                break;
            }
        }
        // Lets the events posted by the closing box run, since focus is handed back through the
        // event loop.
        QApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&pane));
        // After the second round the list is empty and the view shows its empty state instead, so
        // focus is required only while actions remain.
        if (!fixture.gestures->gesture(withActions.id)->actions.isEmpty()) {
            EXPECT_TRUE(list->hasFocus()) << "round " << round;
        }
    }
    EXPECT_TRUE(fixture.gestures->gesture(withActions.id)->actions.isEmpty());

    // The test confirmation defaults to Cancel, and gives the focus back as well.
    pane.model().toolbarState().addAction(core(ordane::ActionKind::redo));
    // Focus is put back by hand because the emptied list may have lost it. The programmatic click
    // that follows doesn't move focus to the button.
    list->setFocus();
    pane.testButton()->click();
    auto *test = pane.testConfirmation();
    ASSERT_TRUE(test);
    ASSERT_TRUE(QTest::qWaitForWindowActive(test));
    QTest::keyClick(test, Qt::Key_Return);
    EXPECT_TRUE(fixture.executor.executed.isEmpty()) << "Return runs nothing";
    QApplication::processEvents();
    EXPECT_TRUE(list->hasFocus());

    // The parameter sheet is put away by its owner, not answered: the focus comes back all the same.
    pane.model().toolbarState().addAction(GestureAction::core(ordane::Action::keyboardShortcut(QString())));
    ASSERT_TRUE(view->parameterSheet());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->parameterSheet()));
    // Clearing the pending action makes the view close the sheet, so no accept or reject from the
    // dialog can be relied on to restore focus.
    view->viewModel().setPendingAction(std::nullopt);
    QApplication::processEvents();
    EXPECT_TRUE(list->hasFocus());
}

// Presence runs from 0, with the toast wholly above the view, to 1, where it rests at topInset and
// is centred across the width.
TEST_F(PaneTest, TheToastEntersFromTheTopEdgeAndLeavesToIt) {
    GesturesDetailPane pane(withActions.id, services);
    pane.resize(420, 520);
    pane.show();
    auto *view = pane.detailView();
    ASSERT_TRUE(view);

    view->operations().showActionToast(QStringLiteral("Added"));
    auto *toast = view->toastView();
    ASSERT_TRUE(toast);
    // Screen readers get the toast as static text whose name is its message, so the message must
    // reach the accessible interface and not only the painting.
    auto *accessible = QAccessible::queryAccessibleInterface(toast);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Added"));
    EXPECT_EQ(toast->presence(), 0.0);
    EXPECT_LE(toast->geometry().bottom(), 0);
    finishTransition(*toast);
    EXPECT_EQ(toast->presence(), 1.0);
    EXPECT_EQ(toast->y(), GesturesActionToastView::topInset);
    EXPECT_EQ(toast->x(), (view->width() - toast->width()) / 2);

    // A newer toast takes the place at once; the older one leaves and is gone when its transition ends.
    view->operations().showActionToast(QStringLiteral("Added again"));
    // The guarded pointer turns null when the widget is destroyed, which lets the last check on
    // the old toast ask whether it still exists without touching freed memory.
    QPointer<GesturesActionToastView> leaving(toast);
    ASSERT_NE(view->toastView(), toast);
    EXPECT_TRUE(leaving->isLeaving());
    finishTransition(*leaving);
    // A deleteLater call takes effect only when its event is delivered, and no event loop is
    // running here, so those events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(leaving);
    ASSERT_TRUE(view->toastView());
    EXPECT_EQ(view->toastView()->toast().message, QStringLiteral("Added again"));
}

TEST_F(PaneTest, TheToastKeepsClearOfTheRowItAnnounces) {
    GesturesDetailPane pane(withoutActions.id, services);
    pane.resize(420, 520);
    pane.show();
    auto *view = pane.detailView();
    ASSERT_TRUE(view);

    // The first action of a gesture: its row is the list's top row, where the toast would otherwise rest.
    pane.model().toolbarState().addAction(core(ordane::ActionKind::redo));
    // Delivers the posted layout events, so that the new row and the toast have their final places
    // before they are measured.
    QCoreApplication::sendPostedEvents();
    auto *toast = view->toastView();
    ASSERT_TRUE(toast);
    finishTransition(*toast);
    auto *list = view->actionList()->listView();
    ASSERT_EQ(list->model()->rowCount(), 1);
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // The row's rectangle is in viewport coordinates and the toast's in those of the view. Both
    // have to be in the same system before an overlap means anything.
    const QRect rowInView(list->viewport()->mapTo(view, row.topLeft()), row.size());
    EXPECT_FALSE(toast->geometry().intersects(rowInView));
    EXPECT_EQ(toast->edge(), GesturesActionToastView::Edge::bottom);
    // Moving to the bottom edge must not push the toast out of the view, which would also avoid
    // the row.
    EXPECT_TRUE(view->rect().contains(toast->geometry()));
}

// The scheduler is never advanced here, so the toast can't have run out by itself: hiding the pane
// has to end it, in the operations as well as in the view.
TEST_F(PaneTest, AToastDoesNotOutliveItsViewLeavingTheScreen) {
    GesturesDetailPane pane(withActions.id, services);
    pane.show();
    auto *view = pane.detailView();
    ASSERT_TRUE(view);
    view->operations().showActionToast(QStringLiteral("Added"));
    // The main window is closed and opened again.
    pane.hide();
    pane.show();
    EXPECT_FALSE(view->operations().actionToast());
    EXPECT_FALSE(view->toastView());
}

TEST_F(PaneTest, TheColumnIsHeadedByTheShownGesturesNameCutToFit) {
    GesturesDetailPane pane(std::nullopt, services);
    // A narrow column leaves too little room beside the toolbar for the long name used below,
    // while the short one still fits whole.
    pane.resize(320, 480);
    pane.show();
    EXPECT_TRUE(pane.titleLabel()->text().isEmpty());

    pane.setSelectedGestureID(withActions.id);
    EXPECT_EQ(pane.titleLabel()->text(), QStringLiteral("Back"));
    EXPECT_TRUE(pane.titleLabel()->isVisibleTo(&pane));

    // A rename made elsewhere reaches the heading; a name too long for the column is cut and told whole in the tooltip.
    auto renamed = withActions;
    renamed.name = QStringLiteral("Go back one page in the browser and then some more words that cannot fit");
    ASSERT_TRUE(fixture.gesturesBox.update(renamed));
    QCoreApplication::sendPostedEvents();
    // The tooltip may hold escaped markup, so it is turned back into plain text before it is
    // compared with the name.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(pane.titleLabel()->toolTip()).toPlainText(), renamed.name);
    EXPECT_NE(pane.titleLabel()->text(), renamed.name);
    // U+2026 is the single ellipsis character that marks the cut.
    EXPECT_TRUE(pane.titleLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_LE(pane.titleLabel()->geometry().right(), pane.toolBar()->geometry().left());
    sorvel::features::testing::saveScreenshot(pane, QStringLiteral("detail-pane-long-title"));

    pane.setSelectedGestureID(std::nullopt);
    EXPECT_TRUE(pane.titleLabel()->text().isEmpty());
}

// A gesture's name and its actions' texts come from imports and the clipboard, application names from desktop
// entries: the heading, the rows, their tool tips, the add and row menus and the toasts show them as they are.
TEST_F(PaneTest, ShowsHostileNamesAndActionTextsAsPlainText) {
    using sorvel::features::testing::hostileName;
    // The launch action stores only the identifier, so the hostile display name reaches its row
    // through this application entry.
    fixture.apps->add(AppInfo{QStringLiteral("org.example.Hostile"), hostileName, true, {}});
    const GestureInfo hostile = fixture.addGesture(
        hostileName, {D::up},
        {GestureAction::core(ordane::Action::launchApplication(QStringLiteral("org.example.Hostile"))),
         GestureAction::core(ordane::Action::runShortcut(hostileName)),
         GestureAction::core(ordane::Action::openURL(hostileName)),
         GestureAction::core(ordane::Action::openFolder(hostileName))});
    GesturesDetailPane pane(hostile.id, services);
    pane.resize(420, 520);
    pane.show();
    QApplication::processEvents();
    auto *view = pane.detailView();
    ASSERT_TRUE(view);
    view->operations().showActionToast(hostileName);
    ASSERT_TRUE(view->toastView());
    finishTransition(*view->toastView());
    auto *actions = pane.findChild<GestureActionList *>();
    ASSERT_NE(actions, nullptr);
    // This menu isn't a child of the pane, so a search through the pane's widgets wouldn't find it
    // and it is passed along separately.
    QMenu rowMenu;
    actions->fillContextMenu(rowMenu, 0);
    // Emitting the signal by hand lets the menu fill itself as it would on opening, without a
    // popup that would take over input.
    Q_EMIT pane.addButton()->menu()->aboutToShow();

    const QStringList findings =
        sorvel::features::testing::richTextFindings(pane, {&rowMenu, pane.addButton()->menu()});
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}
