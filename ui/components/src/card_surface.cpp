#include "sorvel/ui/card_surface.h"

#include "sorvel/ui/app_appearance.h"

#include <QPainter>
#include <QVBoxLayout>

namespace sorvel::ui {

CardSurface::CardSurface(AppColor background, double borderOpacity, QWidget *content, QWidget *parent)
    : QWidget(parent), m_background(std::move(background)), m_borderOpacity(borderOpacity), m_content(content) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_content) {
        layout->addWidget(m_content);
    }
}

void CardSurface::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The line is centred on the outline: half of it falls outside the filled shape, so the shape sits half a
    // line inside the widget to keep the whole line visible.
    const qreal inset = borderWidth / 2;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background.resolved(palette()));
    painter.drawRoundedRect(shape, cornerRadius, cornerRadius);

    QPen outline(AppAppearance::Colors::separator.resolved(palette(), m_borderOpacity));
    outline.setWidthF(borderWidth);
    outline.setCapStyle(Qt::FlatCap);
    outline.setJoinStyle(Qt::MiterJoin);
    outline.setMiterLimit(10);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
}

} // namespace sorvel::ui
