/*
 * Serves the look of drawn gestures (line width, corner roundness, colour) straight from the user
 * defaults; the one value kept here is the accent colour, used when no usable colour is stored. A
 * setter stores its value and then emits changed(), after which a listening view reads the values
 * back through the getters. The text helpers and sample patterns hold no state.
 */
#include "features/settings/appearance_settings_model.h"
#include "features/settings/settings_form.h"

#include "sorvel/core/defaults_keys.h"

#include <cmath>

namespace sorvel::features {

namespace Keys = DefaultsKeys::Appearance;

AppearanceSettingsModel::AppearanceSettingsModel(UserDefaults &defaults, QColor accentColor, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_accentColor(std::move(accentColor)) {}

double AppearanceSettingsModel::gestureLineWidth() const {
    return m_defaults.get(Keys::gestureLineWidth);
}

void AppearanceSettingsModel::setGestureLineWidth(double width) {
    m_defaults.set(Keys::gestureLineWidth, width);
    Q_EMIT changed();
}

double AppearanceSettingsModel::gestureCornerRoundness() const {
    return m_defaults.get(Keys::gestureCornerRoundness);
}

void AppearanceSettingsModel::setGestureCornerRoundness(double roundness) {
    m_defaults.set(Keys::gestureCornerRoundness, roundness);
    Q_EMIT changed();
}

QColor AppearanceSettingsModel::gestureColor() const {
    const auto stored = m_defaults.get(Keys::gestureColor);
    const QColor color(QString::fromLatin1(stored).trimmed());
    // Stored text that does not parse as a colour, an empty one included, gives the accent colour.
    return color.isValid() ? color : m_accentColor;
}

void AppearanceSettingsModel::setGestureColor(const QColor &color) {
    if (!color.isValid()) {
        return;
    }
    // Alpha is written only when it matters: opaque red becomes #FF0000, half-transparent red
    // #80FF0000, with alpha in front as QColor reads it back.
    const auto format = color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb;
    m_defaults.set(Keys::gestureColor, color.name(format).toUpper().toLatin1());
    Q_EMIT changed();
}

void AppearanceSettingsModel::reset() {
    m_defaults.set(Keys::gestureCornerRoundness, defaultRoundness);
    m_defaults.set(Keys::gestureColor, Keys::gestureColor.defaultValue);
    m_defaults.set(Keys::gestureLineWidth, defaultLineWidth);
    // One signal after the three writes, so that listeners do not redraw on a half-reset state.
    Q_EMIT changed();
}

QString AppearanceSettingsModel::lineWidthText(double width, const StringLookup &strings) {
    // Cut rather than rounded, as the slider position is: 3.9 reads as 3.
    return strings.string(QStringLiteral("%@ px"), QStringLiteral("Localizable"))
        .replace(QStringLiteral("%1"), wholeNumberText(std::trunc(width)));
}

QString AppearanceSettingsModel::roundnessText(double roundness) {
    return QString::number(roundness, 'f', 2) + QStringLiteral("×");
}

QList<QList<pellum::GestureDirection>> AppearanceSettingsModel::samplePatterns() {
    using pellum::GestureDirection;
    return {{GestureDirection::right, GestureDirection::up},
            {GestureDirection::right, GestureDirection::up, GestureDirection::left},
            {GestureDirection::right, GestureDirection::down, GestureDirection::right}};
}

} // namespace sorvel::features
