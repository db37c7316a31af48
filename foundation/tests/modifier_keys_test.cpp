/*
 * Checks the translation of modifier keys between the program's own bit set, Qt's modifiers and
 * the X11 state mask, in both directions, and the names shown for them. Single keys are tested one
 * by one, then combinations by round trip. The command key stands for Ctrl and the control key for
 * Super throughout, so the enum names differ from the displayed ones.
 */
#include "foundation/modifier_keys.h"

#include <gtest/gtest.h>

using namespace foundation;

struct ModifierCase {
    ModifierKey key;
    Qt::KeyboardModifier qt;
    // The modifier's bit in the X11 state mask, not its index: 1 is Shift, 4 Control, 8 Mod1 and
    // 64 Mod4.
    unsigned int x11;
};

class ModifierMappingTest : public testing::TestWithParam<ModifierCase> {};

TEST_P(ModifierMappingTest, EachKeyMapsToExactlyOneModifierBothWays) {
    const auto [key, qt, x11] = GetParam();
    EXPECT_EQ(modifierKeysFromQt(qt), bit(key));
    EXPECT_EQ(qtModifiersFromKeys(bit(key)), Qt::KeyboardModifiers(qt));
    EXPECT_EQ(modifierKeysFromX11State(x11), bit(key));
    EXPECT_EQ(x11StateFromModifierKeys(bit(key)), x11);
}

INSTANTIATE_TEST_SUITE_P(All, ModifierMappingTest,
                         testing::Values(ModifierCase{ModifierKey::command, Qt::ControlModifier, 4},
                                         ModifierCase{ModifierKey::option, Qt::AltModifier, 8},
                                         ModifierCase{ModifierKey::control, Qt::MetaModifier, 64},
                                         ModifierCase{ModifierKey::shift, Qt::ShiftModifier, 1}));

TEST(ModifierMapping, IgnoresLocksAndButtonsInX11State) {
    // Caps Lock is 2, Num Lock usually sits on Mod2 as 16, and button 3 is bit 10. Together with
    // Control's 4 the state is 1046, of which only the 4 may survive.
    const unsigned int lockAndNumLockAndButton3 = 2u | 16u | (1u << 10);
    EXPECT_EQ(modifierKeysFromX11State(lockAndNumLockAndButton3 | 4u), bit(ModifierKey::command));
}

TEST(ModifierMapping, ReadingAndPostingAreOneTable) {
    // What the recorder reads from the desktop is what the poster presses: Super stays Super.
    for (unsigned int state = 0; state < 128; ++state) {
        // The states 0 to 127 cover every combination of the mapped bits, the highest being 64.
        // The round trip compares key sets and not states, because unmapped bits are lost: state
        // 71 (64 + 4 + 2 + 1) comes back as 69.
        const auto keys = modifierKeysFromX11State(state);
        EXPECT_EQ(modifierKeysFromX11State(x11StateFromModifierKeys(keys)), keys);
        EXPECT_EQ(modifierKeysFromQt(qtModifiersFromKeys(keys)), keys);
    }
    EXPECT_EQ(x11StateFromModifierKeys(modifierKeysFromQt(Qt::MetaModifier)), 64u);
}

TEST(ModifierMapping, NamesTheKeysAsThisDesktopDoes) {
    const ModifierKeySet all =
        bit(ModifierKey::shift) | bit(ModifierKey::control) | bit(ModifierKey::option) | bit(ModifierKey::command);
    // The set holds no order, so the name follows a fixed one, whatever order the bits were joined
    // in.
    EXPECT_EQ(modifierKeysDisplayName(all), QStringLiteral("Ctrl+Alt+Shift+Super"));
    EXPECT_EQ(modifierKeysDisplayName(bit(ModifierKey::control)), QStringLiteral("Super"));
    // No keys give an empty name, with no stray plus sign.
    EXPECT_EQ(modifierKeysDisplayName(0), QString());
    EXPECT_EQ(shortcutDisplayText(bit(ModifierKey::command), QStringLiteral("S")), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(shortcutDisplayText(bit(ModifierKey::control), QStringLiteral("L")), QStringLiteral("Super+L"));
    EXPECT_EQ(shortcutDisplayText(bit(ModifierKey::option) | bit(ModifierKey::shift), QStringLiteral("Left")),
              QStringLiteral("Alt+Shift+Left"));
}
