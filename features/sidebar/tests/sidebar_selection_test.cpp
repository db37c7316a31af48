/*
 * Pins down how a sidebar selection compares and how its state reports changes. Two application
 * selections are equal when their bundle identifiers match exactly, whatever else their records
 * hold, and the state's binding uses that same equality to decide whether observers hear of a new
 * value. A change to the equality therefore also changes which updates are announced.
 */
#include "features/sidebar/sidebar_selection.h"

#include "sidebar_test_fixture.h"

#include <gtest/gtest.h>

#include <QSet>

namespace sorvel::features {
namespace {

using testing::makeApp;

TEST(SidebarSelectionTest, GlobalHasTheGlobalScopeAndNoApplication) {
    const auto selection = SidebarSelection::global();
    EXPECT_EQ(selection.scope(), GestureScope::global());
    EXPECT_FALSE(selection.appInfo().has_value());
}

TEST(SidebarSelectionTest, AppCarriesItsRecordUnchangedAndNamesItsScope) {
    const auto app =
        makeApp(QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files"), false, RequiredModifierKeys::shift());
    const auto selection = SidebarSelection::app(app);
    EXPECT_EQ(selection.scope(), GestureScope::app(QStringLiteral("org.gnome.Nautilus")));
    // Stops the test here if there is no record, since the next line dereferences the optional.
    ASSERT_TRUE(selection.appInfo().has_value());
    EXPECT_TRUE(selection.appInfo()->isIdenticalTo(app));
}

TEST(SidebarSelectionTest, IdentityIsTheCaseSensitiveBundleIdentifierAlone) {
    const auto stored = SidebarSelection::app(makeApp(QStringLiteral("firefox"), QStringLiteral("Firefox")));
    const auto renamed = SidebarSelection::app(
        makeApp(QStringLiteral("firefox"), QStringLiteral("Web"), false, RequiredModifierKeys::command()));
    const auto otherCase = SidebarSelection::app(makeApp(QStringLiteral("Firefox"), QStringLiteral("Firefox")));

    EXPECT_EQ(stored, renamed);
    // Equal selections must hash alike, or a QSet could keep both.
    EXPECT_EQ(qHash(stored), qHash(renamed));
    EXPECT_NE(stored, otherCase);
    EXPECT_NE(stored, SidebarSelection::global());
    // Even an application with a null identifier stays distinct from the global scope.
    EXPECT_NE(SidebarSelection::app(makeApp(QString(), QString())), SidebarSelection::global());
    EXPECT_EQ(SidebarSelection::global(), SidebarSelection::global());
    // `stored` and `renamed` collapse into one element, which leaves two with the global
    // selection.
    EXPECT_EQ(QSet<SidebarSelection>({stored, renamed, SidebarSelection::global()}).size(), 2);
}

TEST(SidebarSelectionTest, StateAnnouncesOnlyDifferentValuesAndAllowsNone) {
    SidebarSelectionState state(SidebarSelection::global());
    auto binding = state.binding();
    int announcements = 0;
    auto token = binding.observe([&] { ++announcements; });

    binding.set(SidebarSelection::global());
    EXPECT_EQ(announcements, 0);
    binding.set(std::nullopt);
    EXPECT_EQ(announcements, 1);
    EXPECT_FALSE(binding.get().has_value());

    // An equal selection with a newer copy of the application is kept without an announcement.
    binding.set(SidebarSelection::app(makeApp(QStringLiteral("a"), QStringLiteral("Old"))));
    binding.set(SidebarSelection::app(makeApp(QStringLiteral("a"), QStringLiteral("New"))));
    // The step from none to "a" made the second announcement; "Old" to "New" added none, yet the
    // next line reads the new name.
    EXPECT_EQ(announcements, 2);
    EXPECT_EQ(binding.get()->appInfo()->displayName, QStringLiteral("New"));

    token.cancel();
    // This value differs from the current one, so only the cancelled token keeps the count at 2.
    binding.set(SidebarSelection::global());
    EXPECT_EQ(announcements, 2);
}

} // namespace
} // namespace sorvel::features
