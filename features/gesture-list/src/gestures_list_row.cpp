/*
 * Draws one row of the gesture list: a thumbnail of the pattern on a tile, the name, a strip of
 * small symbols below it and, for an inherited gesture, a badge. The delegate keeps no row data
 * and asks its callback for the row when it paints or shows a tooltip. Layout works inwards from
 * both edges: the tile fixes where the text starts, the badge takes its share from the right, and
 * name and strip get what is left.
 */
#include "features/gesture-list/gestures_list_row.h"

#include "features/services/modifier_icon_strip.h"

#include "pellum/gesture_direction_system_image.h"
#include "pellum/gesture_pattern_thumbnail.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/ui/app_appearance.h"
#include "sorvel/ui/symbol_icons.h"
#include "sorvel/ui/text_style.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace sorvel::features {

namespace {
constexpr int rowPadding = 6;
constexpr int tilePadding = 6;
constexpr int spacing = 12;
constexpr int stripSymbolSize = 12;
constexpr int stripSpacing = 4;
} // namespace

// Trimming is for the test alone: a name made of blanks gets the localized fallback, but " A "
// comes back with its spaces.
QString gestureRowDisplayName(const GestureInfo &gesture, const StringLookup &strings) {
    if (gesture.name.trimmed().isEmpty()) {
        return strings.string(QStringLiteral("gestures.list.untitled.gesture"), QStringLiteral("Gestures"));
    }
    return gesture.name;
}

// The order is modifiers, a plus, then directions: two modifiers and three directions give six
// symbols. Without modifiers there is no plus, and without a pattern the strip is empty even when
// the row has modifiers.
QStringList gestureRowStripSymbols(const GesturesListRowData &row) {
    if (row.gesture.pattern.isEmpty()) {
        return {};
    }
    QStringList symbols = row.modifierIcons;
    if (!row.modifierIcons.isEmpty()) {
        symbols.append(QStringLiteral("plus"));
    }
    for (const auto direction : row.gesture.pattern) {
        symbols.append(pellum::systemImage(direction));
    }
    return symbols;
}

QColor gestureRowColor(const UserDefaults &defaults, const QColor &accent) {
    const auto stored = defaults.get(DefaultsKeys::Appearance::gestureColor);
    const QColor color = QColor::fromString(QString::fromLatin1(stored));
    // Stored text that does not parse as a colour gives an invalid QColor, and the accent colour
    // takes its place.
    return color.isValid() ? color : accent;
}

GesturesListRowDelegate::GesturesListRowDelegate(
    const StringLookup &strings, const UserDefaults &defaults,
    std::function<std::optional<GesturesListRowData>(const QModelIndex &)> rowAt, QObject *parent)
    : QStyledItemDelegate(parent), m_strings(strings), m_defaults(defaults), m_rowAt(std::move(rowAt)) {}

// The index is ignored, so rows with the same font get the same height; the view relies on this
// when it sizes the inherited list from its first row. A font height of 16 needs 16 * 2 + 4 = 36
// for the text, or 48 with padding, unless the tile or the minimum height asks for more.
QSize GesturesListRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    const int tile = static_cast<int>(gestureRowThumbnailHeight) + 2 * tilePadding;
    const int text = QFontMetrics(option.font).height() * 2 + stripSpacing;
    return {240, std::max(gestureRowMinimumHeight, std::max(tile, text) + 2 * rowPadding)};
}

void GesturesListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    const auto row = m_rowAt(index);
    if (!row) {
        return;
    }
    QStyleOptionViewItem background = option;
    // This fills in the model's display text, so text and icon are cleared after it; otherwise the
    // style would draw the name underneath the one drawn below.
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    // The selection highlight and hover come from the style; the content is ours.
    if (const auto *widget = option.widget) {
        widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    }

    // The view paints its rows with a shared painter, so the opacity, font and pen set from here
    // on must be undone by the restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(row->isInherited ? gestureRowInheritedOpacity : 1.0);
    const QPalette &palette = option.palette;
    const bool highlighted = option.state.testFlag(QStyle::State_Selected);
    const QRect area = option.rect.adjusted(8, rowPadding, -8, -rowPadding);

    // Thumbnail on its tile.
    const QRectF tile(area.left(), area.center().y() - (gestureRowThumbnailHeight + 2 * tilePadding) / 2.0,
                      gestureRowThumbnailWidth + 2 * tilePadding, gestureRowThumbnailHeight + 2 * tilePadding);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, ui::AppAppearance::CornerRadius::small, ui::AppAppearance::CornerRadius::small);
    painter->fillPath(tilePath, ui::AppAppearance::Colors::controlBackground.resolved(palette));
    // The line width follows the row's own flag, which marks the single selected gesture, while
    // the text colours follow the view's selection state. With several rows highlighted, the width
    // still tells the single one apart.
    const pellum::GesturePatternThumbnail thumbnail(
        row->gesture.pattern, gestureRowThumbnailWidth, gestureRowThumbnailHeight,
        row->isSelected ? gestureRowSelectedLineWidth : gestureRowLineWidth,
        gestureRowColor(m_defaults, palette.color(QPalette::Highlight)), 1.0, true);
    thumbnail.paintCentred(*painter, tile);

    // Badge on the right.
    int right = area.right();
    if (row->isInherited) {
        const QFont badgeFont = ui::textStyleFont(ui::TextStyle::caption, option.font);
        const QString badge =
            m_strings.string(QStringLiteral("gestures.list.row.inherited.badge"), QStringLiteral("Gestures"));
        const QFontMetrics metrics(badgeFont);
        const QRectF capsule(right - metrics.horizontalAdvance(badge) - 12,
                             area.center().y() - metrics.height() / 2.0 - 2, metrics.horizontalAdvance(badge) + 12,
                             metrics.height() + 4);
        QPainterPath capsulePath;
        capsulePath.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        QColor fill = palette.color(QPalette::WindowText);
        fill.setAlphaF(0.08f);
        painter->fillPath(capsulePath, fill);
        painter->setFont(badgeFont);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(capsule, Qt::AlignCenter, badge);
        right = static_cast<int>(capsule.left()) - spacing;
    }

    // Name and strip.
    const int textLeft = static_cast<int>(tile.right()) + spacing;
    const QColor textColor = palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = highlighted ? textColor : palette.color(QPalette::PlaceholderText);
    const QStringList strip = gestureRowStripSymbols(*row);
    const QFontMetrics nameMetrics(option.font);
    // Name and strip are centred as one block: a name 16 high with a strip makes 16 + 4 + 12 = 32
    // and starts 16 above the centre. Without a strip the name is centred alone.
    const int blockHeight = nameMetrics.height() + (strip.isEmpty() ? 0 : stripSpacing + stripSymbolSize);
    int y = area.center().y() - blockHeight / 2;
    painter->setFont(option.font);
    painter->setPen(textColor);
    const QRect nameRect(textLeft, y, right - textLeft, nameMetrics.height());
    painter->drawText(
        nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(gestureRowDisplayName(row->gesture, m_strings), Qt::ElideRight, nameRect.width()));
    y += nameMetrics.height() + stripSpacing;
    int x = textLeft;
    // Symbols are rendered at the device's pixel ratio so that they stay sharp on scaled screens.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QFont keyFont = ui::textStyleFont(ui::TextStyle::caption, option.font);
    const QFontMetrics keyMetrics(keyFont);
    for (const auto &symbol : strip) {
        if (isModifierKeySymbol(symbol)) {
            // A key by the name this desktop's keyboards print on it.
            const QString name = modifierGlyph(symbol);
            const int width = keyMetrics.horizontalAdvance(name);
            // The strip ends at the first symbol that does not fit, even if a later one is
            // narrower, so the visible part is an unbroken start of the sequence.
            if (x + width > right) {
                break;
            }
            painter->setFont(keyFont);
            painter->setPen(secondary);
            painter->drawText(QRect(x, y, width, stripSymbolSize), Qt::AlignLeft | Qt::AlignVCenter, name);
            x += width + stripSpacing;
            continue;
        }
        const bool isPlus = symbol == QStringLiteral("plus");
        const int size = isPlus ? stripSymbolSize - 2 : stripSymbolSize;
        QColor color = secondary;
        if (isPlus) {
            // Scaling keeps any translucency the secondary colour already has: an alpha of 0.5
            // becomes 0.3.
            color.setAlphaF(color.alphaF() * 0.6f);
        }
        const QPixmap pixmap = ui::tintedSymbolPixmap(symbol, size, color, ratio);
        if (x + size > right) {
            break;
        }
        // The plus is 10 high in a strip of 12, so it is drawn (12 - 10) / 2 = 1 pixel lower to
        // stay centred.
        painter->drawPixmap(QPoint(x, y + (stripSymbolSize - size) / 2), pixmap);
        x += size + stripSpacing;
    }
    painter->restore();
}

bool GesturesListRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) {
    if (event->type() == QEvent::ToolTip) {
        const auto row = m_rowAt(index);
        if (row && !row->gesture.pattern.isEmpty()) {
            // Given the row's rectangle, Qt hides the tooltip once the pointer leaves this row.
            QToolTip::showText(
                event->globalPos(),
                m_strings.string(QStringLiteral("gestures.list.row.scope.override.help"), QStringLiteral("Gestures")),
                view, option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace sorvel::features
