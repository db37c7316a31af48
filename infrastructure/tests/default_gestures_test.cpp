#include "sorvel/infrastructure/default_gestures.h"

#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <ordane/shortcut_text_parser.h>
#include <ordane/virtual_key_codes.h>

#include <QHash>

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using ordane::ActionKeyStroke;
using ordane::ActionModifiers;
namespace Key = ordane::VirtualKey;

ActionKeyStroke ctrl(quint16 key) {
    return {key, ActionModifiers::command()};
}

std::optional<ActionKeyStroke> strokeOf(const GestureAction &action) {
    const auto *core = action.coreAction();
    if (!core || core->kind() != ordane::ActionKind::keyboardShortcut) {
        return std::nullopt;
    }
    return ordane::parseShortcutText(core->text());
}

// What the seeded file manager and browser bind on Linux for each preset's command.
TEST(DefaultGestures, EveryPresetPostsTheKeysItsApplicationBindsForThatCommand) {
    const quint16 keyT = 17;
    const quint16 keyW = 13;
    const quint16 keyR = 15;
    const QHash<QString, ActionKeyStroke> expected{
        {QStringLiteral("gestures.presets.finder.new.tab"), ctrl(keyT)},
        {QStringLiteral("gestures.presets.finder.close.tab"), ctrl(keyW)},
        {QStringLiteral("gestures.presets.finder.next.tab"), ctrl(Key::pageDown)},
        {QStringLiteral("gestures.presets.finder.previous.tab"), ctrl(Key::pageUp)},
        {QStringLiteral("gestures.presets.safari.new.tab"), ctrl(keyT)},
        {QStringLiteral("gestures.presets.safari.close.tab"), ctrl(keyW)},
        {QStringLiteral("gestures.presets.safari.reopen.last.closed.tab"),
         {keyT, {ActionModifiers::command(), ActionModifiers::shift()}}},
        {QStringLiteral("gestures.presets.safari.next.tab"), ctrl(Key::pageDown)},
        {QStringLiteral("gestures.presets.safari.previous.tab"), ctrl(Key::pageUp)},
        {QStringLiteral("gestures.presets.safari.reload.page"), ctrl(keyR)},
    };
    int checked = 0;
    for (const auto &seed : defaultAppSeeds()) {
        for (const auto &gesture : seed.gestures) {
            SCOPED_TRACE(gesture.localizationKey.toStdString());
            ASSERT_TRUE(expected.contains(gesture.localizationKey));
            EXPECT_EQ(strokeOf(gesture.action), expected.value(gesture.localizationKey));
            ++checked;
        }
    }
    EXPECT_EQ(checked, expected.size());

    const sorvel::testing::TableStringLookup strings;
    const auto global = defaultGlobalGestures(strings);
    ASSERT_GE(global.size(), 2);
    EXPECT_EQ(strokeOf(global.at(0).actions.at(0)), (ActionKeyStroke{Key::leftArrow, ActionModifiers::option()}));
    EXPECT_EQ(strokeOf(global.at(1).actions.at(0)), (ActionKeyStroke{Key::rightArrow, ActionModifiers::option()}));
}

// The preset texts are what the gesture's action row shows, so they are written as the keys are named here.
TEST(DefaultGestures, PresetTextsAreWrittenAsTheyAreShown) {
    for (const auto &seed : defaultAppSeeds()) {
        for (const auto &gesture : seed.gestures) {
            const QString text = gesture.action.coreAction()->text();
            EXPECT_EQ(ordane::shortcutDisplayText(text), text);
        }
    }
}

} // namespace
} // namespace sorvel
