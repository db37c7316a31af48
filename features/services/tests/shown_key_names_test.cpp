#include "features/services/testing/shipped_texts.h"

#include <foundation/modifier_keys.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using sorvel::features::testing::shippedTexts;

// This desktop's keyboards have Ctrl, Alt, Super and Shift keys: no text shown to the user names a key Command,
// Option or Control, or draws the ⌘ ⌥ ⌃ symbols.
TEST(ShownKeyNames, NoTextNamesAKeyAsAnotherDesktopDoes) {
    const auto texts = shippedTexts();
    ASSERT_FALSE(texts.isEmpty());
    const QRegularExpression foreignNames(QStringLiteral("\\b(Command|Option|Control|Cmd)\\b|[⌘⌥⌃]"));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        EXPECT_FALSE(foreignNames.match(it.value()).hasMatch())
            << it.key().toStdString() << ": " << it.value().toStdString();
    }
}

// The tables that name the modifier keys name them as the one display function does.
TEST(ShownKeyNames, ModifierTextsMatchTheDisplayNames) {
    const auto texts = shippedTexts();
    using foundation::ModifierKey;
    const std::pair<const char *, ModifierKey> keys[] = {{"command", ModifierKey::command},
                                                         {"option", ModifierKey::option},
                                                         {"control", ModifierKey::control},
                                                         {"shift", ModifierKey::shift}};
    int found = 0;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        for (const auto &[name, key] : keys) {
            if (it.key().endsWith(QStringLiteral("shared.keyboard.modifier.") + QLatin1String(name)) ||
                it.key().endsWith(QStringLiteral("shared.keyboard.modifier.symbol.") + QLatin1String(name))) {
                EXPECT_EQ(it.value(), foundation::modifierKeyName(key)) << it.key().toStdString();
                ++found;
            }
        }
    }
    EXPECT_GT(found, 0);
}

} // namespace
