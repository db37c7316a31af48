/*
 * Derives the font of a text style from a base font by scaling its size and setting a weight.
 */
#include "sorvel/ui/text_style.h"

#include <cmath>

namespace sorvel::ui {

namespace {

double scale(TextStyle style) {
    switch (style) {
    case TextStyle::title3:
        return 15.0 / 13.0;
    case TextStyle::headline:
    case TextStyle::body:
        return 1.0;
    case TextStyle::subheadline:
        return 11.0 / 13.0;
    case TextStyle::footnote:
    case TextStyle::caption:
        return 10.0 / 13.0;
    }
    return 1.0;
}

} // namespace

QFont textStyleFont(TextStyle style, const QFont &base) {
    return textStyleFont(style, base, style == TextStyle::headline ? QFont::DemiBold : QFont::Normal);
}

QFont textStyleFont(TextStyle style, const QFont &base, QFont::Weight weight) {
    QFont font = base;
    if (base.pixelSize() > 0) {
        // With a base of 13 pixels, title3 gets 15 and caption 10. A font sized in points reports
        // -1 as its pixel size and takes the other branch, which keeps fractions.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(base.pixelSize() * scale(style)))));
    } else {
        font.setPointSizeF(std::max(1.0, base.pointSizeF() * scale(style)));
    }
    font.setWeight(weight);
    return font;
}

} // namespace sorvel::ui
