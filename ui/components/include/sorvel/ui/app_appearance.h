#pragma once

#include "sorvel/ui/app_color.h"

#include <QFont>

// The design vocabulary shared by the settings window and the main window's screens. Lengths are logical pixels;
// opacities are fractions the screens apply to a colour. Nothing here ever changes at run time.
namespace sorvel::ui::AppAppearance {

// A closed range of doubles: both bounds belong to it.
struct ClosedRange {
    double lowerBound;
    double upperBound;

    constexpr bool contains(double value) const { return value >= lowerBound && value <= upperBound; }
    friend constexpr bool operator==(const ClosedRange &, const ClosedRange &) = default;
};

// Width of the drawn gesture stroke: the default the appearance settings reset to, and their slider's bounds and step.
inline constexpr double defaultGestureLineWidth = 4.0;
inline constexpr ClosedRange defaultGestureLineWidthRange{2.0, 16.0};
inline constexpr double defaultGestureLineWidthStep = 1.0;

namespace SidebarBadge {
inline constexpr double cornerRadius = 9;
inline constexpr double neutralBackgroundOpacity = 0.05;
inline constexpr double neutralBorderOpacity = 0.15;
inline constexpr double accentBackgroundOpacity = 0.08;
inline constexpr double accentBorderOpacity = 0.16;
} // namespace SidebarBadge

namespace ModifierCapsule {
inline constexpr double minWidth = 18;
inline constexpr double minHeight = 18;
inline constexpr double horizontalPadding = 4;
inline constexpr double verticalPadding = 2;
inline constexpr double darkBackgroundOpacity = 0.38;
inline constexpr double lightBackgroundOpacity = 0.22;
inline constexpr double darkBorderOpacity = 0.14;
inline constexpr double lightBorderOpacity = 0.08;
} // namespace ModifierCapsule

namespace CornerRadius {
inline constexpr double small = 8;
inline constexpr double medium = 10;
inline constexpr double large = 12;
} // namespace CornerRadius

namespace Spacing {
inline constexpr double stackSmall = 8;
inline constexpr double stackMedium = 12;
inline constexpr double stackLarge = 16;
} // namespace Spacing

namespace Padding {
inline constexpr double cardHorizontal = 24;
inline constexpr double capsuleHorizontal = 10;
inline constexpr double capsuleVertical = 4;
inline constexpr double buttonHorizontal = 12;
inline constexpr double buttonVertical = 6;
inline constexpr double sectionVertical = 12;
inline constexpr double formHorizontal = 20;
inline constexpr double emptyStateTop = 60;
inline constexpr double emptyStateHorizontal = 40;
} // namespace Padding

namespace Banner {
inline constexpr double warningCornerRadius = 8;
inline constexpr double infoBackgroundOpacity = 0.12;
} // namespace Banner

namespace Palette {
inline constexpr double controlBackgroundOpacity = 0.9;
inline constexpr double warningSurfaceOpacity = 0.12;
inline constexpr double warningTextOpacity = 0.8;
} // namespace Palette

// The desktop's colours. Each is resolved against the palette when drawn, so it follows the desktop's scheme.
namespace Colors {
inline constexpr AppColor controlBackground{AppColor::SystemRole::controlBackground};
inline constexpr AppColor windowBackground{AppColor::SystemRole::windowBackground};
inline constexpr AppColor separator{AppColor::SystemRole::separator};
} // namespace Colors

// Fonts, made on first use from the application's font family and handed out as the same object afterwards.
// Call them only once a QGuiApplication exists.
namespace FontStyle {
// The application's font at 14 pixels, semibold.
const QFont &badge();
// The application's font at 13 pixels, semibold.
const QFont &directionIcon();
} // namespace FontStyle

} // namespace sorvel::ui::AppAppearance
