#include "sorvel/ui/app_appearance.h"

#include <QGuiApplication>

namespace sorvel::ui::AppAppearance {

namespace {

QFont systemFont(int pixelSize, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

// Function-local statics give the one-time, thread-safe creation the fonts need; they are never changed.
const QFont &FontStyle::badge() {
    static const QFont font = systemFont(14, QFont::DemiBold);
    return font;
}

const QFont &FontStyle::directionIcon() {
    static const QFont font = systemFont(13, QFont::DemiBold);
    return font;
}

} // namespace sorvel::ui::AppAppearance
