/*
 * Checks how an action becomes a plan of steps, which permissions and hints result, and which
 * kinds have a desktop counterpart or act on the focused window. Small builders pair each method
 * with the permission it needs, which keeps the expected plans short. A table holds the expected
 * plan of each kind in the order of the kind list, and a parameterized test compares the planner's
 * answer with the row at its index. The expected hints are chosen by a separate switch, so a new
 * kind has to be placed in both.
 */
#include "ordane/action_preflight.h"

#include "ordane/virtual_key_codes.h"

#include <gtest/gtest.h>

namespace {

using namespace ordane;
using K = ActionKind;

// For steps that need no permission, such as opening a URL or hiding the program in front.
const ActionPermissions none{};
const ActionPermissions accessibility{ActionPermission::accessibility};
const ActionPermissions automation{ActionPermission::automation};
const ActionPermissions screenRecording{ActionPermission::screenRecording};
const auto command = ActionModifiers::command();

// The code may be an ordinary key or one of the VirtualKey codes for media and brightness; both
// are sent as key events and need accessibility.
ActionStep key(quint16 code, ActionModifiers modifiers = {}, bool fallback = false) {
    return {ActionMethod::keyEvent(code, modifiers), accessibility, fallback};
}
// systemEvents is false only for the script that addresses Mission Control directly; the other
// scripts in the table leave it true.
ActionStep script(const QString &source, bool systemEvents = true) {
    return {ActionMethod::appleScript(source, systemEvents), automation, false};
}
// Also serves hiding and quitting the program in front, which need no permission either.
ActionStep open(ActionMethod method) {
    return {std::move(method), none, false};
}
ActionStep capture(QStringList arguments) {
    return {ActionMethod::screenCapture(std::move(arguments)), screenRecording, false};
}
// The ready-made window kinds differ only in the placement. They share the focused screen, its
// visible bounds and an inset of 0.
ActionStep place(const tavlo::WindowPlacement &placement) {
    return {ActionMethod::windowing(WindowingExecution::placeFocusedWindow(
                {placement, tavlo::WindowScreenRef::focused(), tavlo::WindowScreenBounds::visible, 0})),
            accessibility, false};
}
// The fixed true is keepRelativePosition: the ready-made moves keep the relative position, while a
// windowMove action can ask for false.
ActionStep move(tavlo::WindowScreenCycle direction) {
    return {ActionMethod::windowing(WindowingExecution::moveFocusedWindow({direction, true})), accessibility, false};
}

// The steps are the complete expected plan, compared with their order, permissions and fallback
// flags.
struct PlanRow {
    Action action;
    QList<ActionStep> steps;
};

// Rows have to stay in the order of allActionKinds(), because the test takes row and kind by the
// same index. A new kind needs its row at the same position, not just anywhere in the table.
QList<PlanRow> planningTable() {
    using P = tavlo::WindowPlacement;
    // Differs from place() in screen, bounds and inset, so a planner that put the ready-made
    // values in place of the requested ones would fail on this row.
    const WindowPlacementRequest request{P::custom({1, 2, 3, 4}), tavlo::WindowScreenRef::screenIndex(1),
                                         tavlo::WindowScreenBounds::full, -12};
    // Each kind is planned as one step without a fallback. Redo is the key of undo, 6, with shift
    // added. Payloads go into the method unchanged: the spaces in " u " stay, "~" is not expanded,
    // and an empty shortcut still gives a step instead of an empty plan.
    return {
        {Action::copy(), {key(8, command)}},
        {Action::paste(), {key(9, command)}},
        {Action::cut(), {key(7, command)}},
        {Action::undo(), {key(6, command)}},
        {Action::redo(), {key(6, {command, ActionModifiers::shift()})}},
        {Action(K::hideApplication), {open(ActionMethod::applicationControlHideFrontmost())}},
        {Action(K::quitApplication), {open(ActionMethod::applicationControlTerminateFrontmost())}},
        {Action(K::volumeUp), {key(72)}},
        {Action(K::volumeDown), {key(73)}},
        {Action(K::volumeMute), {key(74)}},
        {Action(K::mediaPlayPause), {key(VirtualKey::mediaPlayPause)}},
        {Action(K::mediaNext), {key(VirtualKey::mediaNext)}},
        {Action(K::mediaPrevious), {key(VirtualKey::mediaPrevious)}},
        {Action::keyboardShortcut(QString()),
         {{ActionMethod::keyEventFromKeyboardShortcut(QString()), accessibility, false}}},
        {Action::openURL(QStringLiteral(" u ")), {open(ActionMethod::workspaceOpenURLString(QStringLiteral(" u ")))}},
        {Action::launchApplication(QStringLiteral("a")),
         {open(ActionMethod::workspaceLaunchApplication(QStringLiteral("a")))}},
        {Action::runShortcut(QStringLiteral("s")), {open(ActionMethod::workspaceRunShortcut(QStringLiteral("s")))}},
        {Action::openFolder(QStringLiteral("~")), {open(ActionMethod::workspaceOpenFolderPath(QStringLiteral("~")))}},
        // The desktop functions run only through the desktop's own methods: no key stroke stands in for them.
        {Action(K::missionControl), {script(QStringLiteral("tell application \"Mission Control\" to launch"), false)}},
        {Action(K::showDesktop), {script(QStringLiteral("tell application \"System Events\" to key code 103"))}},
        {Action(K::lockScreen),
         {script(QStringLiteral(
             "tell application \"System Events\" to keystroke \"q\" using {control down, command down}"))}},
        {Action(K::sleepMac), {script(QStringLiteral("tell application \"System Events\" to sleep"))}},
        {Action(K::missionControlNextSpace),
         {script(QStringLiteral("tell application \"System Events\" to key code 124 using control down"))}},
        {Action(K::missionControlPreviousSpace),
         {script(QStringLiteral("tell application \"System Events\" to key code 123 using control down"))}},
        {Action(K::missionControlAppExpose),
         {script(QStringLiteral("tell application \"System Events\" to key code 125 using control down"))}},
        {Action(K::brightnessUp), {key(VirtualKey::brightnessUp)}},
        {Action(K::brightnessDown), {key(VirtualKey::brightnessDown)}},
        {Action(K::toggleAppearance), {script(DesktopScripts::toggleAppearance())}},
        {Action(K::showNotificationCenter), {script(DesktopScripts::showNotificationCenter())}},
        {Action(K::captureScreenFull), {capture({QStringLiteral("-x")})}},
        {Action(K::captureScreenSelection), {capture({QStringLiteral("-i")})}},
        {Action(K::captureScreenWindow), {capture({QStringLiteral("-i"), QStringLiteral("-W")})}},
        {Action(K::windowMaximize), {place(P::maximize())}},
        {Action(K::windowLeftHalf), {place(P::leftHalf())}},
        {Action(K::windowRightHalf), {place(P::rightHalf())}},
        {Action(K::windowTopHalf), {place(P::topHalf())}},
        {Action(K::windowBottomHalf), {place(P::bottomHalf())}},
        {Action(K::windowCenter), {place(P::centered(0.85, 0.85))}},
        {Action(K::windowMoveToNextScreen), {move(tavlo::WindowScreenCycle::next)}},
        {Action(K::windowMoveToPreviousScreen), {move(tavlo::WindowScreenCycle::previous)}},
        {Action::windowPlacement(request),
         {{ActionMethod::windowing(WindowingExecution::placeFocusedWindow(request)), accessibility, false}}},
        {Action::windowMove({tavlo::WindowScreenCycle::previous, false}),
         {{ActionMethod::windowing(WindowingExecution::moveFocusedWindow({tavlo::WindowScreenCycle::previous, false})),
           accessibility, false}}},
    };
}

class PlanningTable : public ::testing::TestWithParam<int> {};

TEST_P(PlanningTable, plansEachActionAsDesigned) {
    const auto row = planningTable().at(GetParam());
    // Stops at a misplaced row, since comparing plans would then blame the planner for an error in
    // the table.
    ASSERT_EQ(row.action.kind(), allActionKinds().at(GetParam()));
    const auto plan = ActionPreflight::plan(row.action);
    EXPECT_EQ(plan.steps, row.steps) << rawValue(row.action.kind()).toStdString();
    // Planning the same action again has to give an equal plan, so nothing may carry over from one
    // call to the next.
    EXPECT_EQ(ActionPreflight::plan(row.action), plan);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PlanningTable, ::testing::Range(0, actionKindCount));

TEST(ActionPreflight, desktopFunctionsWithoutACounterpartAreKnownByKind) {
    // Collected in the order of the kind list and compared in order, so the expected kinds have to
    // be written in that order too.
    QList<ActionKind> without;
    for (const auto kind : allActionKinds()) {
        if (!ActionPreflight::hasDesktopCounterpart(kind)) {
            without.append(kind);
        }
    }
    EXPECT_EQ(without, (QList<ActionKind>{K::missionControl, K::missionControlAppExpose, K::toggleAppearance,
                                          K::showNotificationCenter}));
}

TEST(ActionPreflight, mediaAndBrightnessKeysAreNeverTypingKeys) {
    // The volume keys are not part of this rule; the table gives them the codes 72 to 74.
    for (auto kind : {K::mediaPlayPause, K::mediaNext, K::mediaPrevious, K::brightnessUp, K::brightnessDown}) {
        const auto plan = ActionPreflight::plan(Action(kind));
        // The plan stays in a local variable so that it is alive while the stroke is read, and the
        // pointer is asserted before it is used.
        const auto *stroke = plan.steps.first().method.keyStroke();
        ASSERT_TRUE(stroke);
        EXPECT_GE(stroke->keyCode, VirtualKey::systemKeyBase);
        EXPECT_TRUE(stroke->modifiers.isEmpty());
    }
}

TEST(ActionPreflight, permissionSets) {
    // The plan is one script step without a fallback, so automation is required and nothing is
    // left to be optional.
    const auto showDesktop = ActionPreflight::permissions(Action(K::showDesktop));
    EXPECT_EQ(showDesktop.required(), automation);
    EXPECT_EQ(showDesktop.optional(), none);
    EXPECT_EQ(ActionPreflight::permissions(Action::openURL(QStringLiteral("x"))), (ActionPermissionSet{{}, {}}));
    EXPECT_EQ(ActionPreflight::permissions(Action(K::captureScreenWindow)).primary, screenRecording);
}

using Hints = QMap<ActionPermission, QString>;

// Turns the hints into a map from permission to reason, so their order does not matter to the
// comparison.
Hints hintsOf(const Action &action) {
    Hints hints;
    for (const auto &hint : ActionPreflight::permissionHints(action)) {
        // A second hint for the same permission would silently replace the first in the map, so
        // duplicates have to be caught before the insert.
        EXPECT_FALSE(hints.contains(hint.permission));
        hints.insert(hint.permission, hint.reasonKey);
    }
    return hints;
}

TEST(ActionPreflight, permissionHintsNameTheReasonOfEachPermission) {
    // Accessibility appears with two reasons, key events and windowing, so the reason depends on
    // what the step does and cannot be looked up from the permission alone.
    const QString keyEvent = QStringLiteral("permission.accessibility.key_event");
    const QString appleEvents = QStringLiteral("permission.automation.apple_events");
    const Hints keyOnly{{ActionPermission::accessibility, keyEvent}};
    const Hints scriptOnly{{ActionPermission::automation, appleEvents}};
    const Hints captureHint{{ActionPermission::screenRecording, QStringLiteral("permission.screen_recording.capture")}};
    const Hints windowing{{ActionPermission::accessibility, QStringLiteral("permission.accessibility.windowing")}};

    for (auto kind : allActionKinds()) {
        // Kinds with a payload are built from the kind alone too, which is enough because the
        // expected hint is chosen by kind.
        const Action action = Action(kind);
        Hints expected;
        switch (kind) {
        case K::copy:
        case K::paste:
        case K::cut:
        case K::undo:
        case K::redo:
        case K::volumeUp:
        case K::volumeDown:
        case K::volumeMute:
        case K::mediaPlayPause:
        case K::mediaNext:
        case K::mediaPrevious:
        case K::brightnessUp:
        case K::brightnessDown:
        case K::keyboardShortcut:
            expected = keyOnly;
            break;
        case K::missionControl:
        case K::showDesktop:
        case K::lockScreen:
        case K::missionControlNextSpace:
        case K::missionControlPreviousSpace:
        case K::missionControlAppExpose:
        case K::showNotificationCenter:
        case K::sleepMac:
        case K::toggleAppearance:
            expected = scriptOnly;
            break;
        case K::captureScreenFull:
        case K::captureScreenSelection:
        case K::captureScreenWindow:
            expected = captureHint;
            break;
        case K::openURL:
        case K::launchApplication:
        case K::runShortcut:
        case K::openFolder:
        case K::hideApplication:
        case K::quitApplication:
            // The expectation stays empty: these steps need no permission, so there is no reason
            // to give.
            break;
        default:
            // Takes any kind not named above for a windowing kind. A new kind of another sort
            // needs its own case, or it is compared with the wrong hint.
            expected = windowing;
        }
        EXPECT_EQ(hintsOf(action), expected) << rawValue(kind).toStdString();
    }
}

} // namespace

// Only what acts on the focused window waits for a window to take the focus; the desktop's own keys do not.
TEST(ActionPreflightFocus, OnlyKeysForTheProgramInFrontAndWindowActionsNeedTheFocus) {
    using K = ordane::ActionKind;
    // Quitting is listed although it needs no permission, so the need for focus cannot be derived
    // from the permissions.
    for (const auto kind : {K::copy, K::undo, K::keyboardShortcut, K::quitApplication, K::windowLeftHalf, K::windowMove,
                            K::windowMoveToNextScreen}) {
        EXPECT_TRUE(ordane::ActionPreflight::actsOnFocusedWindow(kind)) << ordane::rawValue(kind).toStdString();
    }
    // The planned method does not decide either: volumeUp is a key event just like copy, but only
    // copy is meant for the program in front.
    for (const auto kind :
         {K::volumeUp, K::volumeMute, K::mediaPlayPause, K::brightnessUp, K::openURL, K::launchApplication,
          K::openFolder, K::lockScreen, K::showDesktop, K::missionControlNextSpace, K::captureScreenFull}) {
        EXPECT_FALSE(ordane::ActionPreflight::actsOnFocusedWindow(kind)) << ordane::rawValue(kind).toStdString();
    }
}
