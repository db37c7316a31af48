#pragma once

#include <QColor>
#include <QPalette>

#include <variant>

namespace sorvel::ui {

// A colour of the interface: either a fixed colour or one of the desktop's own colours. The desktop's colours are
// resolved against a palette each time they are drawn, so a view keeps following a change of the desktop's light
// or dark scheme without being rebuilt.
class AppColor {
public:
    enum class SystemRole {
        // Fill of text fields, lists and other controls.
        controlBackground,
        // The window's own background.
        windowBackground,
        // Thin lines that separate content: the window text at low opacity, as the desktop draws frames.
        separator,
        // Text and symbols at the three levels of emphasis.
        primary,
        secondary,
        tertiary,
        // The accent (selection) colour.
        accent,
    };

    AppColor(QColor fixed) : m_value(fixed) {}
    constexpr AppColor(SystemRole role) : m_value(role) {}

    bool isSystemColor() const { return std::holds_alternative<SystemRole>(m_value); }

    QColor resolved(const QPalette &palette) const;
    // The colour against the palette, with its alpha multiplied by `opacity` (0 to 1).
    QColor resolved(const QPalette &palette, double opacity) const;

    friend bool operator==(const AppColor &, const AppColor &) = default;

private:
    std::variant<QColor, SystemRole> m_value;
};

} // namespace sorvel::ui
