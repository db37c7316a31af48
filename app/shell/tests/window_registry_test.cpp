#include "shell/window_registry.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

TEST(WindowRegistryTest, MakesAWindowOnceAndBringsTheSameOneBackAfterwards) {
    WindowRegistry registry;
    int made = 0;
    registry.registerWindow(QStringLiteral("settings"), [&] {
        ++made;
        return std::make_unique<QLabel>(QStringLiteral("settings"));
    });

    EXPECT_EQ(registry.window(QStringLiteral("settings")), nullptr);
    QWidget *first = registry.open(QStringLiteral("settings"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->objectName(), u"settings-window");

    first->close();
    EXPECT_FALSE(first->isVisible());
    QWidget *second = registry.open(QStringLiteral("settings"));
    EXPECT_EQ(second, first) << "closing only hides the window";
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(made, 1);
}

TEST(WindowRegistryTest, UnknownIdentifiersAndEmptyFactoriesOpenNothing) {
    WindowRegistry registry;
    registry.registerWindow(QStringLiteral("empty"), [] { return std::unique_ptr<QWidget>(); });
    EXPECT_EQ(registry.open(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(registry.open(QStringLiteral("empty")), nullptr);
}

TEST(WindowRegistryTest, AnAdoptedWindowIsRaisedAndNotRebuilt) {
    WindowRegistry registry;
    QLabel main(QStringLiteral("main"));
    registry.adopt(QStringLiteral("main"), &main);
    EXPECT_EQ(registry.open(QStringLiteral("main")), &main);
    EXPECT_TRUE(main.isVisible());
}

} // namespace
} // namespace sorvel::shell
