#include "gesture_detail_fixture.h"

#include "features/gesture_detail/gestures_detail_operations.h"

#include "sorvel/core/app_configuration.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using D = pellum::GestureDirection;

namespace {

GestureAction core(ordane::ActionKind kind) {
    return GestureAction::core(ordane::Action(kind));
}

struct OperationsTest : ::testing::Test {
    sorvel::features::testing::GestureDetailFixture fixture;
    GestureInfo gesture = fixture.addGesture(
        QStringLiteral("G"), {D::up},
        {core(ordane::ActionKind::copy), core(ordane::ActionKind::paste), core(ordane::ActionKind::undo)});
    GesturesDetailViewModel model{gesture.id, gesture.actions, {fixture.openPanel, fixture.strings}};
    GesturesDetailOperations operations{
        model, {fixture.executor, fixture.pasteboard, fixture.strings, fixture.scheduler, [](const QString &id) {
                    return id == QStringLiteral("org.example.Mail") ? QStringLiteral("Mail") : id;
                }}};
    GestureActionListCallbacks callbacks = operations.listCallbacks();

    OperationsTest() {
        QObject::connect(&model, &GesturesDetailViewModel::editedActionsChanged, &operations,
                         &GesturesDetailOperations::editedActionsChanged);
        model.configure(fixture.gesturesBox, fixture.appsBox, fixture.executor,
                        [this](const GesturesActionToolbarState &state) { operations.setToolbarState(state); });
        operations.resetLastEditedActions();
    }
    QList<GestureAction> stored() const { return fixture.gestures->gesture(gesture.id)->actions; }
};

} // namespace

TEST_F(OperationsTest, AddingKeepsTheSelectionSavesAndNamesTheActionInAToast) {
    operations.setSelectedActionIndex(2);
    callbacks.onAddAction(core(ordane::ActionKind::copy));
    EXPECT_EQ(operations.selectedActionIndex(), 2);
    EXPECT_EQ(stored().size(), 4);
    ASSERT_TRUE(operations.actionToast());
    EXPECT_TRUE(operations.actionToast()->message.startsWith(QStringLiteral("Added")));
    EXPECT_FALSE(operations.actionToast()->message.contains(QStringLiteral("gestures.")));
}

TEST_F(OperationsTest, MovingTheSelectedRowFollowsItAndDeletingTheLastSelectsTheNewLast) {
    operations.setSelectedActionIndex(0);
    callbacks.onMove({0}, 3);
    EXPECT_EQ(model.editedActions(),
              (QList<GestureAction>{core(ordane::ActionKind::paste), core(ordane::ActionKind::undo),
                                    core(ordane::ActionKind::copy)}));
    EXPECT_EQ(operations.selectedActionIndex(), 2);
    EXPECT_EQ(stored(), model.editedActions());
    EXPECT_FALSE(operations.actionToast());

    callbacks.onDeleteOffsets({2});
    EXPECT_EQ(operations.selectedActionIndex(), 1);
    callbacks.onDeleteOffsets({0, 1});
    EXPECT_TRUE(model.editedActions().isEmpty());
    EXPECT_EQ(operations.selectedActionIndex(), std::nullopt);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(OperationsTest, CopiedPositionsKeepTheirOrderAndPastingAppendsThemAgainAndAgain) {
    callbacks.onCopyActions({2, 0, 9, -1});
    callbacks.onPasteActions();
    callbacks.onPasteActions();
    const auto undo = core(ordane::ActionKind::undo);
    const auto copy = core(ordane::ActionKind::copy);
    EXPECT_EQ(model.editedActions().mid(3), (QList<GestureAction>{undo, copy, undo, copy}));
    EXPECT_EQ(stored(), model.editedActions());
    EXPECT_FALSE(operations.actionClipboardAlert());
}

TEST_F(OperationsTest, AMalformedClipboardShowsAnAlertAndLosesNothing) {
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
    const auto first = operations.actionClipboardAlert()->id;
    operations.clearActionClipboardAlert();
    callbacks.onPasteActions();
    EXPECT_NE(operations.actionClipboardAlert()->id, first);
    EXPECT_EQ(alerts, 3);
}

TEST_F(OperationsTest, ToastHidesAfterTwoSecondsAndANewerToastGetsItsOwnTwoSeconds) {
    operations.showActionToast(QStringLiteral("one"));
    fixture.scheduler.advance(std::chrono::milliseconds(1500));
    operations.showActionToast(QStringLiteral("one"));
    const auto second = operations.actionToast();
    fixture.scheduler.advance(std::chrono::milliseconds(1000));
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

TEST_F(OperationsTest, SingleTestsRunOnlyRunnableActionsAndRowsNameRegisteredApplications) {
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
    EXPECT_EQ(callbacks.parameterDescription(
                  GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("Super+L")))),
              QStringLiteral("Super+L"));
    EXPECT_EQ(callbacks.parameterDescription(core(ordane::ActionKind::missionControl)),
              QStringLiteral("Not available on this desktop."));
    EXPECT_TRUE(callbacks.canEditAction(GestureAction::core(ordane::Action::openURL(QString()))));
    EXPECT_FALSE(callbacks.canEditAction(GestureAction::custom(AppConfiguration::GestureActions::openMainWindow)));
    EXPECT_FALSE(callbacks.isDeleteEnabled(3));
}
