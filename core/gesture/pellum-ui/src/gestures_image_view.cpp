/*
 * Shows one gesture pattern as a passive, fixed-size widget: the thumbnail holds the pattern and
 * paints it centred, and the widget takes its size from it and lets mouse events through.
 */
#include "pellum/gestures_image_view.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellum {

GesturesImageView::GesturesImageView(QList<GestureDirection> pattern, qreal width, qreal height, qreal lineWidth,
                                     QColor color, qreal cornerScale, bool showsArrowheads, QWidget *parent)
    : QWidget(parent),
      m_thumbnail(std::move(pattern), width, height, lineWidth, std::move(color), cornerScale, showsArrowheads) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

QSize GesturesImageView::sizeHint() const {
    // Rounded up so a fractional size is not cut, 20.5 giving 21; negative sizes become 0.
    return QSize(std::max(0, static_cast<int>(std::ceil(m_thumbnail.width()))),
                 std::max(0, static_cast<int>(std::ceil(m_thumbnail.height()))));
}

void GesturesImageView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    m_thumbnail.paintCentred(painter, QRectF(rect()));
}

} // namespace pellum
