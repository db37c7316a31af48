/*
 * Draws a glyph, either an arrow built from lines or a piece of text, centred in a rectangle of
 * any size. The engine's paint picks a colour for the icon mode and hands over to paintGlyph, and
 * pixmap runs the same path on a transparent surface.
 */
#include "symbol_glyph_engine.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>

namespace sorvel::ui {

void SymbolGlyphEngine::paintGlyph(QPainter *painter, const QRectF &rect, const SymbolGlyph &glyph,
                                   const QColor &color) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const qreal side = std::min(rect.width(), rect.height());
    const QPointF center = rect.center();

    if (glyph.kind == SymbolGlyph::Kind::arrow) {
        QPen pen(color);
        // A 100-pixel side gives a stroke of 11; below about 9 pixels the width stays at 1.
        pen.setWidthF(std::max(1.0, side * 0.11));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->translate(center);
        // QPainter turns clockwise for positive angles, so the sign is flipped: 90 becomes -90 and
        // the arrow points up.
        painter->rotate(-glyph.angle);
        const qreal half = side * 0.36;
        const qreal head = side * 0.24;
        painter->drawLine(QPointF(-half, 0), QPointF(half, 0));
        QPainterPath tip;
        tip.moveTo(half - head, -head);
        tip.lineTo(half, 0);
        tip.lineTo(half - head, head);
        painter->drawPath(tip);
        painter->restore();
        return;
    }

    QFont font = QGuiApplication::font();
    // Qt needs a pixel size above zero, and a side under 1 would be cut to 0.
    font.setPixelSize(std::max(1, static_cast<int>(side)));
    QFontMetricsF metrics(font);
    QRectF bounds = metrics.tightBoundingRect(glyph.text);
    // Text without ink, such as a space, has an empty tight box. If the wider box is empty too,
    // the scale stays 1 and nothing is divided by zero.
    if (bounds.isEmpty()) {
        bounds = metrics.boundingRect(glyph.text);
    }
    // Scale the glyph so that its ink fills about 80% of the icon, whatever the font's proportions.
    const qreal scale = bounds.isEmpty() ? 1.0 : side * 0.8 / std::max(bounds.width(), bounds.height());
    painter->setPen(color);
    painter->setFont(font);
    painter->translate(center);
    painter->scale(scale, scale);
    // The origin is now the icon's centre, so starting at minus the ink's centre puts the ink
    // there, not the baseline.
    painter->drawText(-bounds.center(), glyph.text);
    painter->restore();
}

void SymbolGlyphEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) {
    // Read at each paint, so a changed application palette shows at the next one.
    const QPalette palette = QGuiApplication::palette();
    QColor color = palette.color(QPalette::Active, QPalette::WindowText);
    if (mode == QIcon::Disabled) {
        color = palette.color(QPalette::Disabled, QPalette::WindowText);
    } else if (mode == QIcon::Selected) {
        color = palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    paintGlyph(painter, rect, m_glyph, color);
}

QPixmap SymbolGlyphEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) {
    QPixmap result(size);
    // A new pixmap has undefined content until it is filled.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return result;
}

} // namespace sorvel::ui
