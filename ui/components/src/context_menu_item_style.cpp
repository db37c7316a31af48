/*
 * Wraps a widget in a full-width menu row that keeps it at the leading edge, vertically centred,
 * with the stretch after it taking the spare width. The layout makes the row the parent of the
 * content, which is then deleted with it.
 */
#include "sorvel/ui/context_menu_item_style.h"

#include <QHBoxLayout>

namespace sorvel::ui {

QWidget *contextMenuItemStyle(QWidget *content, QWidget *parent) {
    auto *item = new QWidget(parent);
    item->setObjectName(QStringLiteral("context-menu-item"));
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(0);
    layout->addWidget(content, 0, Qt::AlignLeading | Qt::AlignVCenter);
    layout->addStretch(1);
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return item;
}

} // namespace sorvel::ui
