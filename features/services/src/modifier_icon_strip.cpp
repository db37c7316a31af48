/*
 * Paints a row of capsule-shaped badges, one per symbol name, and maps modifier keys to symbol
 * names and those to text. A modifier key is written out as its name, while another symbol is
 * drawn as a picture, with text as the fallback. New names enter through setModifiers(), which
 * renews the accessible name and asks for layout and repaint. badgeSize() serves both sizeHint()
 * and paintEvent(), so the room asked for matches what is painted.
 */
#include "features/services/modifier_icon_strip.h"

#include "sorvel/ui/symbol_icons.h"

#include <foundation/modifier_keys.h>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <optional>

namespace sorvel::features {

namespace {

constexpr int spacing = 4;
// Applies to the content before the insets are added, so a badge is at least 18 + 2 * 4 = 26 wide
// and 18 + 2 * 2 = 22 high.
constexpr int minimumBadge = 18;
constexpr int horizontalInset = 4;
constexpr int verticalInset = 2;

QFont badgeFont(const QFont &base) {
    QFont font = base;
    // A font sized in pixels reports a point size of -1; it gets 9 points here instead of a
    // negative size. A 10 point font gives 8.5.
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.85 : 9);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// The names keep the order in which keys() lists the keys. modifierKeyOf() reads the same four
// names back, so both must change together.
QStringList modifierSymbolNames(RequiredModifierKeys keys) {
    QStringList names;
    for (const auto key : keys.keys()) {
        switch (key) {
        case RequiredModifierKeys::Key::command:
            names.append(QStringLiteral("command"));
            break;
        case RequiredModifierKeys::Key::option:
            names.append(QStringLiteral("option"));
            break;
        case RequiredModifierKeys::Key::control:
            names.append(QStringLiteral("control"));
            break;
        case RequiredModifierKeys::Key::shift:
            names.append(QStringLiteral("shift"));
            break;
        }
    }
    return names;
}

namespace {

// The reverse of modifierSymbolNames(). Nothing comes back for other symbols such as "minus", and
// paintEvent() takes that as the sign to look for a picture.
std::optional<foundation::ModifierKey> modifierKeyOf(const QString &symbolName) {
    if (symbolName == u"command") {
        return foundation::ModifierKey::command;
    }
    if (symbolName == u"option") {
        return foundation::ModifierKey::option;
    }
    if (symbolName == u"control") {
        return foundation::ModifierKey::control;
    }
    if (symbolName == u"shift") {
        return foundation::ModifierKey::shift;
    }
    return std::nullopt;
}

} // namespace

bool isModifierKeySymbol(const QString &symbolName) {
    return modifierKeyOf(symbolName).has_value();
}

// The "minus" symbol is announced as the localized word for none, since the bare sign would say
// little when read aloud.
QString modifierAccessibilityLabel(const QString &symbolName, const StringLookup &strings) {
    if (symbolName == QStringLiteral("minus")) {
        return strings.string(QStringLiteral("shared.common.value.none"), QStringLiteral("Shared"));
    }
    return modifierGlyph(symbolName);
}

// An unknown name is returned unchanged, so its badge still has text to measure and to show.
QString modifierGlyph(const QString &symbolName) {
    if (const auto key = modifierKeyOf(symbolName)) {
        return foundation::modifierKeyName(*key);
    }
    if (symbolName == QStringLiteral("minus")) {
        return QStringLiteral("−");
    }
    return symbolName;
}

// A faint line that contrasts with the theme: white at 14 percent on dark, black at 8 percent on
// light.
QColor ModifierIconStrip::outlineColor(bool dark) {
    QColor color = dark ? QColor(Qt::white) : QColor(Qt::black);
    color.setAlphaF(dark ? 0.14 : 0.08);
    return color;
}

ModifierIconStrip::ModifierIconStrip(QStringList modifiers, QColor backgroundStyle, QColor symbolColor,
                                     const StringLookup &strings, QWidget *parent)
    : QWidget(parent), m_backgroundStyle(std::move(backgroundStyle)), m_symbolColor(std::move(symbolColor)),
      m_strings(strings) {
    setObjectName(QStringLiteral("modifier-icon-strip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The first list takes the same path as later ones. The strings must already be in place,
    // because the labels are looked up during this call.
    setModifiers(std::move(modifiers));
}

void ModifierIconStrip::setModifiers(QStringList modifiers) {
    // A name identifies its badge, so it is shown once.
    modifiers.removeDuplicates();
    m_modifiers = std::move(modifiers);
    QStringList labels;
    for (const auto &name : std::as_const(m_modifiers)) {
        labels.append(modifierAccessibilityLabel(name, m_strings));
    }
    setAccessibleName(labels.join(QStringLiteral(", ")));
    // The fixed size policy ties the widget to its size hint, so the layout must hear that the
    // hint may have changed. The repaint is asked for separately, as new names can have the same
    // size as the old.
    updateGeometry();
    update();
}

// Text 40 wide and 14 high gives 40 + 8 = 48 by 18 + 4 = 22; the minimum applies to each direction
// on its own.
QSize ModifierIconStrip::badgeSize(const QString &symbolName) const {
    const QFontMetrics metrics(badgeFont(font()));
    const auto text = metrics.size(Qt::TextSingleLine, modifierGlyph(symbolName));
    return {std::max(minimumBadge, text.width()) + 2 * horizontalInset,
            std::max(minimumBadge, text.height()) + 2 * verticalInset};
}

QSize ModifierIconStrip::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const auto &name : m_modifiers) {
        const auto size = badgeSize(name);
        // The gap is left out before the first badge: widths of 26 and 48 give 26 + 4 + 48 = 78.
        // An empty list gives a size of zero.
        width += size.width() + (width > 0 ? spacing : 0);
        height = std::max(height, size.height());
    }
    return {width, height};
}

bool ModifierIconStrip::isDark() const {
    return palette().color(QPalette::Window).lightness() < 128;
}

// Both events can change the window colour that isDark() judges by, and with it the fill and
// outline.
void ModifierIconStrip::changeEvent(QEvent *event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void ModifierIconStrip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(badgeFont(font()));
    const bool dark = isDark();
    QColor fill = m_backgroundStyle;
    // Replaces the alpha of the background colour; only its colour is kept.
    fill.setAlphaF(fillOpacity(dark));
    const int rowHeight = sizeHint().height();
    int x = 0;
    for (const auto &name : std::as_const(m_modifiers)) {
        const auto size = badgeSize(name);
        // The half-pixel offset centres the one-pixel outline on whole pixels and keeps it inside
        // the badge: 26 wide at x 0 runs from 0.5 to 25.5. Lower badges are centred in the row.
        const QRectF rect(x + 0.5, (rowHeight - size.height()) / 2.0 + 0.5, size.width() - 1, size.height() - 1);
        QPainterPath capsule;
        capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        painter.fillPath(capsule, fill);
        painter.setPen(QPen(outlineColor(dark), 1));
        painter.drawPath(capsule);
        // Known symbols come from the shared table; a name it does not know is written out.
        const int symbolSize = std::min(size.width(), size.height()) - 2 * (verticalInset + 2);
        // A modifier key is written out by its name: this desktop's keyboards carry no symbols for them.
        const auto pixmap = modifierKeyOf(name)
                                ? QPixmap()
                                : ui::tintedSymbolPixmap(name, symbolSize, m_symbolColor, devicePixelRatioF());
        if (!pixmap.isNull()) {
            // The pixmap measures itself in device pixels, but the painter places it in logical
            // ones: 28 pixels at a ratio of 2 take up 14.
            const QSizeF logical = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
            painter.drawPixmap(
                QPointF(rect.center().x() - logical.width() / 2, rect.center().y() - logical.height() / 2), pixmap);
        } else {
            painter.setPen(m_symbolColor);
            painter.drawText(rect, Qt::AlignCenter, modifierGlyph(name));
        }
        x += size.width() + spacing;
    }
}

} // namespace sorvel::features
