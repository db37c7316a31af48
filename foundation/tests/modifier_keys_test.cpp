#include "foundation/modifier_keys.h"

#include <gtest/gtest.h>

using namespace foundation;

struct ModifierCase {
    ModifierKey key;
    Qt::KeyboardModifier qt;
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
    const unsigned int lockAndNumLockAndButton3 = 2u | 16u | (1u << 10);
    EXPECT_EQ(modifierKeysFromX11State(lockAndNumLockAndButton3 | 4u), bit(ModifierKey::command));
}

TEST(ModifierMapping, PostingPressesControlForBothCommandAndControl) {
    EXPECT_EQ(x11StateForPostingModifierKeys(bit(ModifierKey::command)), 4u);
    EXPECT_EQ(x11StateForPostingModifierKeys(bit(ModifierKey::control)), 4u);
    EXPECT_EQ(x11StateForPostingModifierKeys(bit(ModifierKey::control) | bit(ModifierKey::shift)), 5u);
    EXPECT_EQ(x11StateForPostingModifierKeys(bit(ModifierKey::option)), 8u);
}
