#pragma once

#include "pellum/gesture_direction.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"

#include <QColor>
#include <QList>
#include <QObject>

namespace sorvel::features {

// The appearance page: the stroke's colour, line width and corner roundness, written at once to their keys where
// the overlay reads them.
class AppearanceSettingsModel final : public QObject {
    Q_OBJECT

public:
    static constexpr double lineWidthMinimum = 2.0;
    static constexpr double lineWidthMaximum = 16.0;
    static constexpr double lineWidthStep = 1.0;
    static constexpr double defaultLineWidth = 4.0;
    static constexpr double roundnessMinimum = 0.5;
    static constexpr double roundnessMaximum = 1.5;
    static constexpr double roundnessStep = 0.05;
    static constexpr double defaultRoundness = 1.0;

    // `accentColor` stands in for a stored colour that cannot be read.
    AppearanceSettingsModel(UserDefaults &defaults, QColor accentColor, QObject *parent = nullptr);

    double gestureLineWidth() const;
    void setGestureLineWidth(double width);
    double gestureCornerRoundness() const;
    void setGestureCornerRoundness(double roundness);
    // The stored colour, or the accent colour when what is stored is not a colour.
    QColor gestureColor() const;
    // Stores the colour (with its alpha); an invalid colour is not stored.
    void setGestureColor(const QColor &color);

    // Roundness back to 1.0, the colour key's own default, the default line width; in that order.
    void reset();

    // "4 px": the width with its fraction dropped, in the "%@ px" text; "1.00×" for the roundness.
    static QString lineWidthText(double width, const StringLookup &strings);
    static QString roundnessText(double roundness);
    // Right-up, right-up-left, right-down-right.
    static QList<QList<pellum::GestureDirection>> samplePatterns();

Q_SIGNALS:
    void changed();

private:
    UserDefaults &m_defaults;
    QColor m_accentColor;
};

} // namespace sorvel::features
