/*
 * Checks the registry that describes every action kind by title key, category and input, and that
 * supplies a default action for a kind. The built-in descriptors form a fixed base, and registered
 * descriptors are laid over it per kind until they are reset. The tests cover the full sorted
 * listing, a sample of built-in rows, the replacement rules and the default payloads. Each test
 * makes its own registry, so a replacement in one cannot reach another.
 */
#include "ordane/action_catalogue.h"

#include <gtest/gtest.h>

namespace {

using namespace ordane;

// Reduces descriptors to their kind texts in the order given, so one comparison covers membership,
// order and duplicates, and a failure prints readable names.
QStringList kindsOf(const QList<ActionDescriptor> &descriptors) {
    QStringList kinds;
    for (const auto &descriptor : descriptors) {
        kinds.append(rawValue(descriptor.kind));
    }
    return kinds;
}

TEST(ActionRegistry, listsOneDescriptorPerKindInRawTextOrder) {
    ActionRegistry registry;
    const auto descriptors = registry.descriptors();
    // The order is that of the raw text, not of categories: openFolder comes before openURL
    // because F sorts before U, and windowMove comes before the longer names that begin with it.
    // The literals are joined and then split at single spaces, so each piece except the last must
    // end in exactly one space, or two names would merge.
    const QStringList expected =
        QStringLiteral(
            "brightnessDown brightnessUp captureScreenFull captureScreenSelection captureScreenWindow copy cut "
            "hideApplication keyboardShortcut launchApplication lockScreen mediaNext mediaPlayPause mediaPrevious "
            "missionControl missionControlAppExpose missionControlNextSpace missionControlPreviousSpace openFolder "
            "openURL "
            "paste quitApplication redo runShortcut showDesktop showNotificationCenter sleepMac toggleAppearance undo "
            "volumeDown volumeMute volumeUp windowBottomHalf windowCenter windowLeftHalf windowMaximize windowMove "
            "windowMoveToNextScreen windowMoveToPreviousScreen windowPlacement windowRightHalf windowTopHalf")
            .split(u' ');
    EXPECT_EQ(kindsOf(descriptors), expected);
    for (const auto &descriptor : descriptors) {
        EXPECT_FALSE(descriptor.descriptionKey);
        // Only the shape of the key is checked here; the exact keys are sampled in the next test.
        EXPECT_TRUE(descriptor.titleKey.startsWith(u"action.") && descriptor.titleKey.endsWith(u".title"));
    }
}

TEST(ActionRegistry, builtInKeysCategoriesAndInputs) {
    struct Row {
        ActionKind kind;
        const char16_t *titleKey;
        ActionCategory category;
        ActionInputKind input;
    };
    // The rows favour keys that cannot be derived from the kind's name: hideApplication uses
    // hide_app, sleepMac uses sleep and windowPlacement uses window_place. Renaming a kind
    // therefore must not be assumed to rename its title key.
    const Row rows[] = {
        {ActionKind::hideApplication, u"action.hide_app.title", ActionCategory::application, ActionInputKind::none},
        {ActionKind::sleepMac, u"action.sleep.title", ActionCategory::system, ActionInputKind::none},
        {ActionKind::showNotificationCenter, u"action.notification_center.title", ActionCategory::system,
         ActionInputKind::none},
        {ActionKind::windowPlacement, u"action.window_place.title", ActionCategory::window,
         ActionInputKind::windowPlacement},
        {ActionKind::windowMoveToNextScreen, u"action.window_move_next_screen.title", ActionCategory::window,
         ActionInputKind::none},
        {ActionKind::openFolder, u"action.open_folder.title", ActionCategory::automation, ActionInputKind::folderPath},
        {ActionKind::launchApplication, u"action.launch_app.title", ActionCategory::automation,
         ActionInputKind::applicationIdentifier},
        {ActionKind::mediaPlayPause, u"action.media_play_pause.title", ActionCategory::media, ActionInputKind::none},
        {ActionKind::captureScreenWindow, u"action.capture_screen_window.title", ActionCategory::screen,
         ActionInputKind::none},
        {ActionKind::redo, u"action.redo.title", ActionCategory::editing, ActionInputKind::none},
    };
    ActionRegistry registry;
    for (const auto &row : rows) {
        const auto descriptor = registry.descriptor(row.kind);
        // A missing descriptor has to stop the test here, since the lines below dereference it.
        ASSERT_TRUE(descriptor);
        EXPECT_EQ(descriptor->titleKey, QString::fromUtf16(row.titleKey));
        EXPECT_EQ(descriptor->category, row.category);
        EXPECT_EQ(descriptor->input, row.input);
    }
    // Matches the 42 names in the listing above; a new built-in kind changes both, and the count
    // in the replacement test as well.
    EXPECT_EQ(ActionRegistry::builtInDescriptors().size(), 42);
}

TEST(ActionRegistry, registeredDescriptorsReplaceBuiltInOnesLaterWins) {
    ActionRegistry registry;
    const ActionDescriptor first{ActionKind::copy, QStringLiteral("custom.copy.one"), std::nullopt,
                                 ActionCategory::editing, ActionInputKind::none};
    auto second = first;
    second.titleKey = QStringLiteral("custom.copy.two");
    // Both descriptors are for copy, so the batch itself holds a duplicate and its last entry
    // wins. Registering the first one again then replaces the second, which shows that the same
    // rule holds between calls.
    registry.registerDescriptors({first, second});
    EXPECT_EQ(registry.descriptor(ActionKind::copy), second);
    registry.registerDescriptors({first});
    EXPECT_EQ(registry.descriptor(ActionKind::copy), first);
    // A replacement takes the place of the built-in entry rather than being added beside it, so
    // the size stays at 42.
    EXPECT_EQ(registry.descriptors().size(), 42);
    EXPECT_TRUE(registry.descriptors().contains(first));

    // An empty batch changes nothing; only resetCustomDescriptors brings the built-in title back.
    registry.registerDescriptors({});
    EXPECT_EQ(registry.descriptor(ActionKind::copy), first);
    registry.resetCustomDescriptors();
    EXPECT_EQ(registry.descriptor(ActionKind::copy)->titleKey, QStringLiteral("action.copy.title"));
}

TEST(ActionRegistry, defaultActions) {
    EXPECT_EQ(ActionRegistry::defaultAction(ActionKind::openURL), Action::openURL(QString()));
    EXPECT_EQ(ActionRegistry::defaultAction(ActionKind::undo), Action::undo());
    // Kinds with a payload need complete starting values. A window move goes to the next screen,
    // and a placement maximizes within the visible bounds of the focused screen.
    EXPECT_EQ(ActionRegistry::defaultAction(ActionKind::windowMove),
              Action::windowMove({tavlo::WindowScreenCycle::next, true}));
    EXPECT_EQ(ActionRegistry::defaultAction(ActionKind::windowPlacement),
              Action::windowPlacement({tavlo::WindowPlacement::maximize(), tavlo::WindowScreenRef::focused(),
                                       tavlo::WindowScreenBounds::visible, 0}));
}

} // namespace
