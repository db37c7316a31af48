#pragma once

#include "pellum/gesture_pattern_thumbnail.h"

#include <QWidget>

namespace pellum {

// A gesture's pattern as a fixed-size picture (GesturePatternThumbnail), for rows and previews. Everything is fixed
// at construction; it has no interaction and ignores the mouse.
class GesturesImageView final : public QWidget {
    Q_OBJECT

public:
    GesturesImageView(QList<GestureDirection> pattern, qreal width, qreal height, qreal lineWidth, QColor color,
                      qreal cornerScale, bool showsArrowheads, QWidget *parent = nullptr);

    // The seven construction values are read from here (QWidget's own width() and height() are the widget's).
    const GesturePatternThumbnail &thumbnail() const { return m_thumbnail; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GesturePatternThumbnail m_thumbnail;
};

} // namespace pellum
