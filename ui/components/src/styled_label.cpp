/*
 * A plain-text label whose colour is stored unresolved and worked out again when the application
 * palette or the parent changes.
 */
#include "sorvel/ui/styled_label.h"

#include <QApplication>
#include <QEvent>

namespace sorvel::ui {

StyledLabel::StyledLabel(const QString &text, TextStyle style, QFont::Weight weight, AppColor color, QWidget *parent)
    : QLabel(text, parent), m_color(std::move(color)) {
    setFont(textStyleFont(style, QApplication::font(), weight));
    setTextFormat(Qt::PlainText);
    applyColor();
}

void StyledLabel::setTextColor(AppColor color) {
    m_color = std::move(color);
    applyColor();
}

void StyledLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    // Either event can replace the palette the colour is resolved against; the base class has
    // handled it by then.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ParentChange) {
        applyColor();
    }
}

void StyledLabel::applyColor() {
    // Should setPalette lead back here through an event, the nested call returns at once instead
    // of recursing.
    if (m_applying) {
        return;
    }
    m_applying = true;
    // Resolve against the palette the label would have without its own text colour.
    const QPalette base = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QPalette own = palette();
    own.setColor(QPalette::WindowText, m_color.resolved(base));
    setPalette(own);
    m_applying = false;
}

} // namespace sorvel::ui
