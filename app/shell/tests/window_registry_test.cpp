/*
 * Exercises a WindowRegistry that builds windows from registered factories on first open, keeps
 * them for later opens and returns null when there is nothing to show. Each test makes its own
 * registry and registers a factory or adopts a widget before opening anything. The windows are
 * really shown, so a QApplication must exist before the tests run.
 */
#include "shell/window_registry.h"

#include <QLabel>
#include <QScreen>
#include <QTest>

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

    // Looking a window up must not run its factory; only open() builds it.
    EXPECT_EQ(registry.window(QStringLiteral("settings")), nullptr);
    QWidget *first = registry.open(QStringLiteral("settings"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->objectName(), u"settings-window");
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(first->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
        << "a small window of fixed content";

    first->close();
    EXPECT_FALSE(first->isVisible());
    QWidget *second = registry.open(QStringLiteral("settings"));
    EXPECT_EQ(second, first) << "closing only hides the window";
    EXPECT_TRUE(second->isVisible());
    // The count proves what equal pointers alone cannot: a rebuilt widget could land at the freed
    // address of the old one.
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
    // The label lives on the stack, so adopting it must not pass ownership to the registry, which
    // would delete it.
    QLabel main(QStringLiteral("main"));
    registry.adopt(QStringLiteral("main"), &main);
    EXPECT_EQ(registry.open(QStringLiteral("main")), &main);
    EXPECT_TRUE(main.isVisible());
}

TEST(WindowRegistryTest, EscapeAndCtrlWCloseTheWindowsItMade) {
    WindowRegistry registry;
    registry.registerWindow(QStringLiteral("settings"), [] { return std::make_unique<QLabel>(); });
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W)}) {
        QWidget *window = registry.open(QStringLiteral("settings"));
        // Shortcuts reach only an active window. The second pass reopens the window Escape closed,
        // so the keys must outlast hiding.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(window->isVisible()) << QKeySequence(key).toString().toStdString();
    }
}

TEST(WindowRegistryTest, AWindowTooLargeForTheScreenOpensWhollyOnIt) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    WindowRegistry registry;
    registry.registerWindow(QStringLiteral("settings"), [&] {
        auto window = std::make_unique<QLabel>();
        // With 1920x1080 available this asks for 2320x1380, and open() must bring it down to at
        // most 1920 wide and under 1080 high.
        window->resize(available.width() + 400, available.height() + 300);
        return window;
    });
    QWidget *window = registry.open(QStringLiteral("settings"));
    ASSERT_NE(window, nullptr);
    EXPECT_LE(window->width(), available.width());
    EXPECT_LT(window->height(), available.height());
    EXPECT_TRUE(available.contains(window->frameGeometry().topLeft()));
}

TEST(WindowRegistryTest, BringsWindowsForwardThroughTheActivatorItWasGiven) {
    WindowRegistry registry;
    QList<QWidget *> activated;
    registry.setActivator([&](QWidget &window) { activated.append(&window); });
    registry.registerWindow(QStringLiteral("permissions"), [] { return std::make_unique<QLabel>(); });
    QWidget *window = registry.open(QStringLiteral("permissions"));
    registry.open(QStringLiteral("permissions"));
    // Two entries: one for the open that builds the window, one for the open that finds it already
    // there.
    EXPECT_EQ(activated, (QList<QWidget *>{window, window}));
}

} // namespace
} // namespace sorvel::shell
