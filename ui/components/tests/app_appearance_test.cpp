/*
 * Pins the constants of the appearance header and checks how its fonts and colours behave. The
 * numeric tests compare against literals, so changing a design value means changing it here too.
 * The colour tests resolve one AppColor against different palettes, since a system colour has no
 * value until a palette is given.
 */
#include "sorvel/ui/app_appearance.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace sorvel::ui {
namespace {

namespace Appearance = AppAppearance;

TEST(AppAppearance, TheDefaultLineWidthLiesInTheSliderRangeAndOnItsGrid) {
    constexpr auto range = Appearance::defaultGestureLineWidthRange;
    // The range checks run at compile time, so a default outside the range stops the build. Both
    // ends, 2 and 16, belong to the range.
    static_assert(range.contains(Appearance::defaultGestureLineWidth));
    static_assert(range.contains(2.0) && range.contains(16.0));
    static_assert(!range.contains(1.99) && !range.contains(16.01));
    // Counts the slider steps from the lower end to the default: (4 - 2) / 1 = 2. A fractional
    // result would mean a default that the slider cannot return to.
    const double steps =
        (Appearance::defaultGestureLineWidth - range.lowerBound) / Appearance::defaultGestureLineWidthStep;
    EXPECT_DOUBLE_EQ(steps, std::round(steps));
    EXPECT_DOUBLE_EQ(Appearance::defaultGestureLineWidth, 4.0);
    EXPECT_DOUBLE_EQ(Appearance::defaultGestureLineWidthStep, 1.0);
}

TEST(AppAppearance, KeepsTheDesignValues) {
    EXPECT_EQ(Appearance::SidebarBadge::cornerRadius, 9);
    EXPECT_EQ(Appearance::ModifierCapsule::minWidth, 18);
    EXPECT_EQ(Appearance::CornerRadius::small, 8);
    EXPECT_EQ(Appearance::CornerRadius::large, 12);
    EXPECT_EQ(Appearance::Spacing::stackLarge, 16);
    EXPECT_EQ(Appearance::Padding::emptyStateTop, 60);
    EXPECT_EQ(Appearance::Padding::emptyStateHorizontal, 40);
    EXPECT_EQ(Appearance::Banner::warningCornerRadius, 8);
    EXPECT_DOUBLE_EQ(Appearance::ModifierCapsule::darkBackgroundOpacity, 0.38);
    EXPECT_DOUBLE_EQ(Appearance::Palette::controlBackgroundOpacity, 0.9);
}

TEST(AppAppearance, FontsAreMadeOnceAndDifferOnlyInSize) {
    const QFont &badge = Appearance::FontStyle::badge();
    const QFont &direction = Appearance::FontStyle::directionIcon();
    // Comparing addresses, not values, shows that the second call returns the same font object.
    EXPECT_EQ(&badge, &Appearance::FontStyle::badge());
    EXPECT_EQ(badge.pixelSize(), 14);
    EXPECT_EQ(direction.pixelSize(), 13);
    EXPECT_EQ(badge.weight(), QFont::DemiBold);
    // With the size made equal, comparing the whole fonts covers family, weight and the other
    // attributes at once.
    QFont resized = direction;
    resized.setPixelSize(14);
    EXPECT_EQ(resized, badge);
}

TEST(AppAppearance, ColorsFollowThePaletteTheyAreDrawnWith) {
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Window, QColor(0xee, 0xee, 0xee));
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, Qt::white);

    const AppColor separator = Appearance::Colors::separator;
    EXPECT_EQ(separator, Appearance::Colors::separator);
    EXPECT_EQ(Appearance::Colors::controlBackground.resolved(light), QColor(Qt::white));
    EXPECT_EQ(Appearance::Colors::controlBackground.resolved(dark), QColor(0x1e, 0x1e, 0x1e));
    EXPECT_EQ(Appearance::Colors::windowBackground.resolved(dark), QColor(0x2b, 0x2b, 0x2b));
    // rgb() leaves out the alpha, so the separator's colour itself must differ between the
    // palettes, not just its opacity.
    EXPECT_NE(separator.resolved(light).rgb(), separator.resolved(dark).rgb());
    EXPECT_LT(separator.resolved(light).alphaF(), 1.0);
    EXPECT_EQ(separator.resolved(light, 0.0).alpha(), 0);
}

TEST(AppColor, AFixedColourIgnoresThePaletteButTakesAnOpacity) {
    const AppColor red{QColor(Qt::red)};
    EXPECT_FALSE(red.isSystemColor());
    EXPECT_EQ(red.resolved(QPalette()), QColor(Qt::red));
    // The tolerance is there because a colour stores its alpha as an integer, so 0.5 need not come
    // back exactly.
    EXPECT_NEAR(red.resolved(QPalette(), 0.5).alphaF(), 0.5, 0.01);
}

} // namespace
} // namespace sorvel::ui
