/*
 * Checks the detail view's model without any widget, from edits through saving to test runs. The
 * model edits its own copy of a gesture's actions: saveActions writes that copy to the store and
 * reloadActions replaces it with what is stored. Actions that need a parameter, and deletions,
 * wait as pending work until they are committed, confirmed or dropped. The store, the executor and
 * the toolbar callback arrive through configure, which also reloads the list, so a list set before
 * that call is lost.
 */
#include "gesture_detail_fixture.h"

#include "features/gesture_detail/gestures_detail_view_model.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using D = pellum::GestureDirection;

namespace {

GestureAction copyAction() {
    return GestureAction::core(ordane::Action::copy());
}
GestureAction pasteAction() {
    return GestureAction::core(ordane::Action::paste());
}
// An empty text gives an action that still lacks its parameter, which several tests use as one
// that can't run.
GestureAction shortcut(const QString &text) {
    return GestureAction::core(ordane::Action::runShortcut(text));
}

// The model is built from the stored gesture, and the callback given to it writes to the list of
// published states. Declaring the model last means it is made after both and destroyed before
// them.
struct DetailModelTest : ::testing::Test {
    sorvel::features::testing::GestureDetailFixture fixture;
    GestureInfo gesture = fixture.addGesture(QStringLiteral("G"), {D::up}, {copyAction()});
    QList<GesturesActionToolbarState> published;
    GesturesDetailViewModel model{gesture.id, gesture.actions, {fixture.openPanel, fixture.strings}};

    // Kept out of the construction so that tests can look at the model before it has a store, an
    // executor or a callback.
    void configure() {
        model.configure(fixture.gesturesBox, fixture.appsBox, fixture.executor,
                        [this](const GesturesActionToolbarState &state) { published.append(state); });
    }
    // Reads the store and not the model, so a comparison with editedActions shows whether a save
    // has happened.
    QList<GestureAction> stored() const { return fixture.gestures->gesture(gesture.id)->actions; }
};

} // namespace

TEST_F(DetailModelTest, PublishesToolbarStatesOnlyOnceConfiguredAndOnePerOperation) {
    model.publishToolbarState();
    EXPECT_TRUE(published.isEmpty());
    configure();
    ASSERT_EQ(published.size(), 1);
    EXPECT_TRUE(published.last().canAdd);
    EXPECT_TRUE(published.last().canTest);

    // The closure in the published state edits the model directly. The counts are 1 after
    // configuring, 2 after this addition and 3 after the save, so no operation publishes twice.
    published.last().addAction(pasteAction());
    EXPECT_EQ(model.editedActions(), (QList<GestureAction>{copyAction(), pasteAction()}));
    EXPECT_EQ(published.size(), 2);
    model.saveActions();
    EXPECT_EQ(stored(), model.editedActions());
    EXPECT_EQ(published.size(), 3);
}

TEST_F(DetailModelTest, CanTestOnlyWithARunnableAction) {
    model.setEditedActions({shortcut(QString())});
    configure();
    // Configuring reloads from the store, which still has the copy action.
    EXPECT_TRUE(published.last().canTest);
    // Set again now that nothing reloads: the only action has no text, so there is nothing to run
    // even though the list isn't empty.
    model.setEditedActions({shortcut(QString())});
    model.publishToolbarState();
    EXPECT_FALSE(published.last().canTest);
    model.setEditedActions({});
    model.publishToolbarState();
    EXPECT_FALSE(published.last().canTest);
}

TEST_F(DetailModelTest, ReloadsOnlyWhatDiffersAndEmptiesForAMissingGesture) {
    configure();
    int listChanges = 0;
    QObject::connect(&model, &GesturesDetailViewModel::editedActionsChanged, [&] { ++listChanges; });
    // The list equals the stored one, so no signal may go out; listeners would otherwise treat a
    // plain reload as an edit.
    model.reloadActions();
    EXPECT_EQ(listChanges, 0);

    auto changed = gesture;
    changed.actions = {pasteAction()};
    fixture.gestures->update(changed);
    model.reloadActions();
    EXPECT_EQ(model.editedActions(), changed.actions);
    EXPECT_EQ(listChanges, 1);

    // With its gesture gone the model falls back to an empty list and publishes a state that
    // allows no additions.
    fixture.gestures->remove(gesture);
    model.reloadActions();
    model.publishToolbarState();
    EXPECT_TRUE(model.editedActions().isEmpty());
    EXPECT_FALSE(published.last().canAdd);
    // The disabled closures do nothing.
    published.last().addAction(copyAction());
    EXPECT_TRUE(model.editedActions().isEmpty());
}

// Sets up all three kinds of pending work, an action, its typed value and a deletion, then shows
// that only a real change of identifier clears them.
TEST_F(DetailModelTest, SwitchingGesturesDropsPendingWorkButTheSameIdentifierKeepsIt) {
    const auto other = fixture.addGesture(QStringLiteral("H"), {D::down}, {pasteAction()});
    configure();
    model.addAction(GestureAction::core(ordane::Action::keyboardShortcut(QString())));
    model.setPendingValue(QStringLiteral("typed"));
    model.requestDeletion(0);
    model.setGestureIdentifier(gesture.id);
    EXPECT_TRUE(model.pendingAction());
    EXPECT_EQ(model.pendingValue(), QStringLiteral("typed"));
    EXPECT_EQ(model.pendingDeletionIndex(), 0);

    model.setGestureIdentifier(other.id);
    EXPECT_FALSE(model.pendingAction());
    EXPECT_TRUE(model.pendingValue().isEmpty());
    EXPECT_FALSE(model.pendingDeletionIndex());
    EXPECT_EQ(model.editedActions(), other.actions);
}

TEST_F(DetailModelTest, ParameterisedActionsGoThroughThePendingAction) {
    configure();
    // The text passed in is dropped: adding starts the sheet with a blank value, and the list
    // stays at one action until the commit.
    model.addAction(shortcut(QStringLiteral("ignored")));
    ASSERT_TRUE(model.pendingAction());
    EXPECT_TRUE(model.pendingAction()->mode.isAdd());
    EXPECT_TRUE(model.pendingValue().isEmpty());
    EXPECT_EQ(model.editedActions().size(), 1);

    const auto pending = *model.pendingAction();
    // The value is trimmed before it is checked, so blanks and a line break count as empty and the
    // action stays pending.
    model.commitPendingAction(pending, QStringLiteral("  \n "));
    EXPECT_TRUE(model.pendingAction());
    EXPECT_EQ(model.editedActions().size(), 1);
    // Trimming takes only the outer blanks; the space between the two words is kept.
    model.commitPendingAction(pending, QStringLiteral("  Morning Routine \n"));
    EXPECT_FALSE(model.pendingAction());
    EXPECT_EQ(model.editedActions().last(), shortcut(QStringLiteral("Morning Routine")));

    // Index 1 is the shortcut just added behind the copy action. Editing, unlike adding, fills the
    // value with the present text.
    model.beginEditingAction(1);
    ASSERT_TRUE(model.pendingAction());
    EXPECT_EQ(model.pendingAction()->mode.editIndex(), 1);
    EXPECT_EQ(model.pendingValue(), QStringLiteral("Morning Routine"));
    const auto edit = *model.pendingAction();
    // The list shrank meanwhile: the edit position is gone and nothing changes.
    model.setEditedActions({copyAction()});
    // The edit was taken for index 1, but the list now has only index 0. The commit must check the
    // position again when it is made.
    model.commitPendingAction(edit, QStringLiteral("Evening"));
    EXPECT_TRUE(model.pendingAction());
    EXPECT_EQ(model.editedActions(), (QList<GestureAction>{copyAction()}));

    model.beginEditingAction(0); // no parameter: nothing
    model.beginEditingAction(7); // outside: nothing
    // Neither refused call may replace or clear the edit that was already pending.
    EXPECT_EQ(model.pendingAction(), edit);
}

TEST_F(DetailModelTest, AParameterisedActionThatWouldPassAStoreWideBoundStaysPendingAndTellsWhich) {
    configure();
    // The store already holds one action, so adding another would make 2 against a bound of 1. The
    // commit returns that bound and leaves the list as it was.
    fixture.gestures->maximumActions = 1;
    model.addAction(shortcut(QString()));
    const auto pending = *model.pendingAction();
    EXPECT_EQ(model.commitPendingAction(pending, QStringLiteral("Morning")),
              (StorageBoundExceeded{StorageBoundExceeded::Bound::actions, 1}));
    EXPECT_EQ(model.pendingAction(), pending) << "the sheet stays to say so";
    EXPECT_EQ(model.editedActions(), (QList<GestureAction>{copyAction()}));

    // Replacing the one action takes no more room.
    model.setEditedActions({shortcut(QStringLiteral("Old"))});
    EXPECT_EQ(model.saveActions(), std::nullopt);
    // An edit swaps one action for another, so the total stays at 1 and passes the same bound that
    // stopped the addition.
    model.beginEditingAction(0);
    EXPECT_EQ(model.commitPendingAction(*model.pendingAction(), QStringLiteral("New")), std::nullopt);
    EXPECT_EQ(model.saveActions(), std::nullopt);
    EXPECT_EQ(stored(), (QList<GestureAction>{shortcut(QStringLiteral("New"))}));
}

TEST_F(DetailModelTest, DeletionWaitsForConfirmationAndSurvivesAShorterList) {
    configure();
    model.setEditedActions({copyAction(), pasteAction()});
    // The list has indexes 0 and 1, so a request for 5 is refused at once and leaves nothing
    // pending.
    model.requestDeletion(5);
    EXPECT_FALSE(model.pendingDeletionIndex());
    model.requestDeletion(1);
    EXPECT_EQ(model.editedActions().size(), 2);
    model.confirmPendingDeletion();
    EXPECT_EQ(model.editedActions(), (QList<GestureAction>{copyAction()}));
    EXPECT_FALSE(model.pendingDeletionIndex());

    model.requestDeletion(0);
    model.setEditedActions({});
    // Index 0 was valid when requested but the list is now empty. Confirming must remove nothing
    // and still clear the request.
    model.confirmPendingDeletion();
    EXPECT_FALSE(model.pendingDeletionIndex());
}

TEST_F(DetailModelTest, TestRunsSkipActionsWithoutTheirParameterAndNeedAnExecutor) {
    model.setEditedActions({copyAction(), shortcut(QString()), pasteAction()});
    // No executor has been handed over yet, so the run does nothing instead of failing.
    model.runActions();
    EXPECT_TRUE(fixture.executor.executed.isEmpty());
    configure();
    // Configuring has put the stored copy action back, so the list is set a second time.
    model.setEditedActions({copyAction(), shortcut(QString()), pasteAction()});
    model.runActions();
    // The shortcut without a text is skipped and the run goes on to the paste action, in list
    // order.
    EXPECT_EQ(fixture.executor.executed, (QList<GestureAction>{copyAction(), pasteAction()}));
}

TEST_F(DetailModelTest, ChoosersFillThePendingValueAndACancelChangesNothing) {
    configure();
    model.addAction(GestureAction::core(ordane::Action::openFolder(QString())));
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // A value that names a file makes the chooser start in the folder around it; one that doesn't
    // exist gives no starting folder. Real paths are needed because the answer depends on what is
    // on disk.
    model.setPendingValue(file.fileName());
    EXPECT_EQ(model.pendingFolderDirectory(), QUrl::fromLocalFile(folder.path()));
    model.setPendingValue(folder.path() + QStringLiteral("/missing"));
    EXPECT_EQ(model.pendingFolderDirectory(), std::nullopt);

    // One queued answer serves one request. The second pick finds the queue empty, which stands
    // for a cancel and keeps the earlier value.
    fixture.openPanel.answers.append(QUrl::fromLocalFile(folder.path()));
    model.pickFolderForPendingAction();
    EXPECT_EQ(model.pendingValue(), folder.path());
    ASSERT_EQ(fixture.openPanel.requests.size(), 1);
    EXPECT_TRUE(fixture.openPanel.requests[0].canChooseDirectories);
    EXPECT_FALSE(fixture.openPanel.requests[0].canChooseFiles);
    model.pickFolderForPendingAction(); // cancelled
    EXPECT_EQ(model.pendingValue(), folder.path());

    fixture.openPanel.answers.append(
        QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/org.example.Mail.desktop")));
    model.pickApplicationForPendingAction();
    // The chosen desktop entry is reduced to its identifier: the directory and the .desktop suffix
    // are both removed.
    EXPECT_EQ(model.pendingValue(), QStringLiteral("org.example.Mail"));
}

TEST_F(DetailModelTest, AListChangedElsewhereDropsPositionsTakenInTheOldList) {
    auto stored = gesture;
    stored.actions = {copyAction(), shortcut(QStringLiteral("Mail"))};
    fixture.gesturesBox.update(stored);
    configure();
    // Both pieces of work hold positions in the old list: the edit means Mail at 1, the deletion
    // means copy at 0. After the insertion below, they would hit copy and paste instead.
    model.beginEditingAction(1);
    model.requestDeletion(0);
    ASSERT_TRUE(model.pendingAction());

    // Another window puts a different action first: position 1 now names the copy action.
    stored.actions = {pasteAction(), copyAction(), shortcut(QStringLiteral("Mail"))};
    fixture.gesturesBox.update(stored);
    model.reloadActions();
    EXPECT_EQ(model.editedActions(), stored.actions);
    EXPECT_FALSE(model.pendingAction());
    EXPECT_FALSE(model.pendingDeletionIndex());

    // An action being added goes to the end of whatever list there is, so it stays pending.
    model.addAction(shortcut(QString()));
    stored.actions.removeFirst();
    fixture.gesturesBox.update(stored);
    model.reloadActions();
    // A pending addition holds no position, so a shorter list can't make it point at the wrong
    // action.
    EXPECT_TRUE(model.pendingAction());
    model.commitPendingAction(*model.pendingAction(), QStringLiteral("Notes"));
    EXPECT_EQ(model.editedActions().last(), shortcut(QStringLiteral("Notes")));
}
