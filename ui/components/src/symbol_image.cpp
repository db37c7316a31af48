/*
 * Paints a tinted symbol centred in a fixed-size widget, making the pixmap on the first paint and
 * keeping it until the resolved colour or the pixel ratio changes.
 */
#include "sorvel/ui/symbol_image.h"

#include "sorvel/ui/symbol_icons.h"

#include <QPainter>

namespace sorvel::ui {

SymbolImage::SymbolImage(QString symbolName, int pixelSize, AppColor color, QWidget *parent)
    : QWidget(parent), m_symbolName(std::move(symbolName)), m_pixelSize(pixelSize), m_color(std::move(color)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolImage::setColor(AppColor color) {
    m_color = std::move(color);
    update();
}

QSize SymbolImage::sizeHint() const {
    return {m_pixelSize, m_pixelSize};
}

void SymbolImage::paintEvent(QPaintEvent *) {
    const QColor color = m_color.resolved(palette());
    const qreal ratio = devicePixelRatioF();
    // The colour is resolved again at each paint, so neither setColor() nor a palette change has
    // to drop the pixmap: a differing rgba value does it here.
    if (m_pixmap.isNull() || m_pixmapColor != color.rgba() || m_pixmapRatio != ratio) {
        m_pixmap = tintedSymbolPixmap(m_symbolName, m_pixelSize, color, ratio);
        m_pixmapColor = color.rgba();
        m_pixmapRatio = ratio;
    }
    if (m_pixmap.isNull()) {
        return;
    }
    QPainter painter(this);
    const QRect target(QPoint(0, 0), QSize(m_pixelSize, m_pixelSize));
    painter.drawPixmap(target.translated(rect().center() - target.center()), m_pixmap);
}

} // namespace sorvel::ui
