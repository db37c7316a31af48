#pragma once

#include <QStyledItemDelegate>

namespace sorvel::features {

// Paints one action row: the symbol in a 20-pixel column in the secondary text colour, then the title and, when
// there is one, the parameter on a single line below it, shortened in the middle so both ends stay readable.
class GestureActionRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int symbolColumnWidth = 20;
    static constexpr int symbolPixelSize = 16;
    static constexpr int spacing = 12;
    static constexpr int verticalInset = 4;
    static constexpr int horizontalInset = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvel::features
