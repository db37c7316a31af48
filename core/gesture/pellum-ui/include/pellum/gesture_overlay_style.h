#pragma once

#include <QColor>
#include <QtGlobal>

namespace pellum {

// How the stroke is painted.
struct GestureOverlayStyle {
    QColor color;
    // Points.
    qreal lineWidth = 4;
    // Corner roundness: the multiplier of every corner radius.
    qreal cornerScale = 1;

    friend bool operator==(const GestureOverlayStyle &, const GestureOverlayStyle &) = default;
};

// Asked for the style of every frame the overlay draws, so a changed setting shows on the next frame.
class GestureOverlayStyleProviding {
public:
    virtual ~GestureOverlayStyleProviding() = default;

    virtual GestureOverlayStyle currentStyle() = 0;
};

// The system accent blue used when nothing else is configured.
QColor systemBlueColor();

// Blue, 4 points wide, corner scale 1.
class DefaultGestureOverlayStyleProvider final : public GestureOverlayStyleProviding {
public:
    GestureOverlayStyle currentStyle() override;
};

} // namespace pellum
