/*
 * Maps the dashboard's abstract tints to colours and derives its text sizes from a base font.
 * Neutral colours are taken from, or chosen by, the palette passed in, while red, orange and green
 * are fixed. The functions return new values; setTextColor is the exception and changes the widget
 * it is given.
 */
#include "permissions_dashboard/dashboard_style.h"

#include <QWidget>

namespace sorvel::dashboard_style {

namespace {

// A font sized in pixels reports a point size of -1, so it must be scaled by its pixel size
// instead.
QFont scaled(const QFont &base, double factor) {
    QFont font = base;
    if (base.pointSizeF() > 0) {
        font.setPointSizeF(base.pointSizeF() * factor);
    } else {
        // 13 pixels at 0.8 gives 10.4, rounded to 10. The floor of 1 is there because Qt rejects a
        // pixel size of zero.
        font.setPixelSize(qMax(1, qRound(base.pixelSize() * factor)));
    }
    return font;
}

} // namespace

QColor tintColor(DashboardTint tint, const QPalette &palette) {
    switch (tint) {
    case DashboardTint::red:
        return QColor(0xE5, 0x39, 0x35);
    case DashboardTint::orange:
        return QColor(0xF5, 0x8A, 0x07);
    case DashboardTint::green:
        return QColor(0x2E, 0xA0, 0x43);
    case DashboardTint::secondary:
        break;
    }
    // Fills and outlines need an opaque grey; translucent text colour would turn them black.
    return palette.color(QPalette::Window).lightness() < 128 ? QColor(0x98, 0x98, 0x9D) : QColor(0x8E, 0x8E, 0x93);
}

QColor tintColor(const DashboardTintStyle &style, const QPalette &palette) {
    return withOpacity(tintColor(style.tint, palette), style.opacity);
}

QColor secondaryTextColor(const QPalette &palette) {
    auto color = palette.color(QPalette::WindowText);
    // Sets the alpha outright instead of multiplying it, so applying this to text already made
    // secondary does not fade it further.
    color.setAlphaF(0.6f);
    return color;
}

QColor separatorColor(const QPalette &palette) {
    return palette.color(QPalette::Mid);
}

// Multiplies the alpha already present: a colour at 0.6 with opacity 0.5 ends at 0.3.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

void setTextColor(QWidget *widget, const QColor &color) {
    auto colors = widget->palette();
    // Labels, text views and buttons read different roles, so setting the three covers whichever
    // kind of widget is passed.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        colors.setColor(role, color);
    }
    widget->setPalette(colors);
}

QFont title3Font(const QFont &base) {
    return scaled(base, 1.5);
}
QFont calloutFont(const QFont &base) {
    return scaled(base, 0.95);
}
QFont footnoteFont(const QFont &base) {
    return scaled(base, 0.9);
}
QFont captionFont(const QFont &base) {
    return scaled(base, 0.85);
}
QFont caption2Font(const QFont &base) {
    return scaled(base, 0.8);
}

QFont semibold(QFont font) {
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace sorvel::dashboard_style
