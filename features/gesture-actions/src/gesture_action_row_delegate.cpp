/*
 * Paints an action row over the style's own item background and reports the height such a row
 * needs. The symbol, title and parameter are read from the model through its roles on each call,
 * and nothing is cached. Painting and measuring work out the text height separately from the same
 * fonts and the same 2-pixel gap, so a change to the line layout has to be made in both.
 */
#include "gesture_action_row_delegate.h"

#include "features/gesture_actions/gesture_action_list_model.h"

#include "sorvel/ui/symbol_icons.h"

#include <QApplication>
#include <QPainter>

namespace sorvel::features {

namespace {

QFont captionFont(const QFont &body) {
    QFont font = body;
    // A 10-point body gives an 8.5-point caption. The floor of 1 is there because Qt does not
    // accept a point size of zero or less.
    font.setPointSizeF(std::max(1.0, body.pointSizeF() - 1.5));
    return font;
}

} // namespace

void GestureActionRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With text and icon emptied, the style draws just the background and selection. Otherwise its
    // own title and icon would appear beneath the ones painted below.
    background.text.clear();
    background.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    const QColor primary = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor secondary = primary;
    // Fading the primary colour, instead of picking another one, keeps the symbol and caption in
    // keeping with both the normal and the highlighted background.
    secondary.setAlphaF(selected ? 0.8 : 0.55);

    const QRect content =
        option.rect.adjusted(horizontalInset + 6, verticalInset, -horizontalInset - 6, -verticalInset);
    // The view uses the same painter for other rows, so the font and pen set below must not leak
    // out.
    painter->save();

    const QString symbol = index.data(GestureActionListModel::SystemImageRole).toString();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = ui::tintedSymbolPixmap(symbol, symbolPixelSize, secondary, ratio);
    if (!pixmap.isNull()) {
        // Centres the symbol in its column: (20 - 16) / 2 leaves 2 pixels on either side.
        const QRect symbolRect(content.left() + (symbolColumnWidth - symbolPixelSize) / 2,
                               content.center().y() - symbolPixelSize / 2, symbolPixelSize, symbolPixelSize);
        painter->drawPixmap(symbolRect, pixmap);
    }

    const int textLeft = content.left() + symbolColumnWidth + spacing;
    // A very narrow row would otherwise give a negative width.
    const int textWidth = std::max(0, content.right() - textLeft);
    const QString title = index.data(Qt::DisplayRole).toString();
    const QVariant parameter = index.data(GestureActionListModel::ParameterDescriptionRole);
    const QFont body = option.font;
    const QFont caption = captionFont(body);
    const QFontMetrics bodyMetrics(body);
    const QFontMetrics captionMetrics(caption);
    // The lines are centred as one block. With a body height of 18 and a caption height of 15 the
    // block is 18 + 2 + 15 = 35, so it starts 17 pixels above the centre; without a parameter it
    // is 18 and starts 9 above.
    const int textHeight = bodyMetrics.height() + (parameter.isValid() ? 2 + captionMetrics.height() : 0);
    int y = content.center().y() - textHeight / 2;

    painter->setFont(body);
    painter->setPen(primary);
    painter->drawText(QRect(textLeft, y, textWidth, bodyMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      bodyMetrics.elidedText(title, Qt::ElideRight, textWidth));
    if (parameter.isValid()) {
        y += bodyMetrics.height() + 2;
        painter->setFont(caption);
        painter->setPen(secondary);
        painter->drawText(QRect(textLeft, y, textWidth, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          captionMetrics.elidedText(parameter.toString(), Qt::ElideMiddle, textWidth));
    }
    painter->restore();
}

QSize GestureActionRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const QFontMetrics bodyMetrics(option.font);
    const QFontMetrics captionMetrics(captionFont(option.font));
    const bool hasParameter = index.data(GestureActionListModel::ParameterDescriptionRole).isValid();
    const int textHeight = bodyMetrics.height() + (hasParameter ? 2 + captionMetrics.height() : 0);
    // The symbol sets the minimum for small fonts. A text height of 35 gives 35 + 8 + 8 = 51,
    // where the last 8 is extra room beyond the vertical insets.
    const int height = std::max(textHeight, symbolPixelSize) + 2 * verticalInset + 8;
    // The width is a fixed hint; paint shortens the text to the width the row really gets.
    return QSize(200, height);
}

} // namespace sorvel::features
