/*
 * Turns an AppColor, which holds either a palette role or a fixed QColor, into the colour to paint
 * with. A role is read from the palette passed in at each call, so a widget that resolves while
 * painting follows a change of scheme; a fixed colour ignores the palette.
 */
#include "sorvel/ui/app_color.h"

#include <algorithm>

namespace sorvel::ui {

namespace {

// Multiplies the alpha the colour already has instead of replacing it, so opacities stack:
// secondary (0.6) resolved at opacity 0.5 gives 0.3 on an opaque text colour.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * alpha, 0.0, 1.0)));
    return color;
}

QColor systemColor(AppColor::SystemRole role, const QPalette &palette) {
    switch (role) {
    case AppColor::SystemRole::controlBackground:
        return palette.color(QPalette::Base);
    case AppColor::SystemRole::windowBackground:
        return palette.color(QPalette::Window);
    case AppColor::SystemRole::separator:
        // Strong enough to be seen on both schemes, yet lighter than any text.
        return withAlpha(palette.color(QPalette::WindowText), 0.18);
    case AppColor::SystemRole::primary:
        return palette.color(QPalette::WindowText);
    case AppColor::SystemRole::secondary:
        return withAlpha(palette.color(QPalette::WindowText), 0.6);
    case AppColor::SystemRole::tertiary:
        return withAlpha(palette.color(QPalette::WindowText), 0.35);
    case AppColor::SystemRole::accent:
        return palette.color(QPalette::Highlight);
    }
    return palette.color(QPalette::WindowText);
}

} // namespace

QColor AppColor::resolved(const QPalette &palette) const {
    if (const auto *role = std::get_if<SystemRole>(&m_value)) {
        return systemColor(*role, palette);
    }
    return std::get<QColor>(m_value);
}

QColor AppColor::resolved(const QPalette &palette, double opacity) const {
    return withAlpha(resolved(palette), opacity);
}

} // namespace sorvel::ui
