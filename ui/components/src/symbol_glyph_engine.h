#pragma once

#include <QIconEngine>
#include <QString>

namespace sorvel::ui {

// How the library draws a symbol when the icon theme has none for it.
struct SymbolGlyph {
    enum class Kind { text, arrow };
    Kind kind = Kind::text;
    // For text: the characters drawn, fitted to the icon.
    QString text;
    // For arrows: the direction the arrow points, in degrees counter-clockwise from pointing right.
    int angle = 0;
};

// Paints a SymbolGlyph in the palette's text colour (the disabled text colour for disabled icons, the highlighted
// text colour for selected ones).
class SymbolGlyphEngine final : public QIconEngine {
public:
    explicit SymbolGlyphEngine(SymbolGlyph glyph) : m_glyph(std::move(glyph)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override { return new SymbolGlyphEngine(m_glyph); }
    QString key() const override { return QStringLiteral("SorvelSymbolGlyph"); }

    static void paintGlyph(QPainter *painter, const QRectF &rect, const SymbolGlyph &glyph, const QColor &color);

private:
    SymbolGlyph m_glyph;
};

} // namespace sorvel::ui
