/*
 * Checks how the overlay style provider turns stored defaults into a style: corner roundness is
 * clamped, line width is not, and an unreadable colour falls back to blue. Each test writes to
 * in-memory defaults and reads currentStyle(). The colour tests also count decodes, to show that
 * the same bytes are decoded once.
 */
#include "pipeline/defaults_gesture_overlay_style_provider.h"

#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/user_defaults.h"

#include <gtest/gtest.h>

namespace sorvel {
namespace {

namespace Appearance = DefaultsKeys::Appearance;

struct RoundnessCase {
    double stored;
    double expected;
};

class CornerScaleTest : public ::testing::TestWithParam<RoundnessCase> {};

TEST_P(CornerScaleTest, RoundnessIsClampedToHalfAndOneAndAHalf) {
    InMemoryUserDefaults defaults;
    defaults.set(Appearance::gestureCornerRoundness, GetParam().stored);
    DefaultsGestureOverlayStyleProvider provider(defaults);
    EXPECT_DOUBLE_EQ(provider.currentStyle().cornerScale, GetParam().expected);
}

// Covers a value beyond each limit, both limits themselves and one value between them: 2.0 comes
// back as 1.5 and 0.1 as 0.5, while 1.0 is kept.
INSTANTIATE_TEST_SUITE_P(Cases, CornerScaleTest,
                         ::testing::Values(RoundnessCase{2.0, 1.5}, RoundnessCase{0.1, 0.5}, RoundnessCase{1.0, 1.0},
                                           RoundnessCase{0.5, 0.5}, RoundnessCase{1.5, 1.5}));

TEST(DefaultsGestureOverlayStyleProviderTest, LineWidthPassesUnchanged) {
    InMemoryUserDefaults defaults;
    DefaultsGestureOverlayStyleProvider provider(defaults);
    // One provider serves both widths, so the second pass also shows that a width stored after
    // construction is picked up.
    for (const double width : {0.0, 40.0}) {
        defaults.set(Appearance::gestureLineWidth, width);
        EXPECT_DOUBLE_EQ(provider.currentStyle().lineWidth, width);
    }
}

TEST(DefaultsGestureOverlayStyleProviderTest, UnreadableColourIsBlueAndNotDecodedAgainForTheSameBytes) {
    InMemoryUserDefaults defaults;
    defaults.set(Appearance::gestureColor, QByteArrayLiteral("not a colour"));
    DefaultsGestureOverlayStyleProvider provider(defaults);
    EXPECT_EQ(provider.currentStyle().color, pellum::systemBlueColor());
    EXPECT_EQ(provider.currentStyle().color, pellum::systemBlueColor());
    EXPECT_EQ(provider.colorDecodeCount(), 1);
}

TEST(DefaultsGestureOverlayStyleProviderTest, ANewColourIsDecodedOnTheNextCall) {
    InMemoryUserDefaults defaults;
    DefaultsGestureOverlayStyleProvider provider(defaults);
    EXPECT_EQ(provider.currentStyle().color, QColor(QStringLiteral("#007AFF")));
    defaults.set(Appearance::gestureColor, QByteArrayLiteral("#80FF0000"));
    const auto color = provider.currentStyle().color;
    // Qt reads eight hex digits as alpha, red, green, blue: 80 is alpha 128 and FF is red 255.
    EXPECT_EQ(color.red(), 255);
    EXPECT_EQ(color.alpha(), 128);
    provider.currentStyle();
    // Three calls but two decodes: the last call sees the same bytes as the one before it.
    EXPECT_EQ(provider.colorDecodeCount(), 2);
}

} // namespace
} // namespace sorvel
