#include "sorvel/ui/reading_order_focus.h"

#include <QApplication>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace sorvel::ui {

namespace {

bool isTabStop(const QWidget &widget, const QWidget &column) {
    // A dialog a pane owns is a window of its own, with its own Tab order.
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget.focusProxy() &&
           widget.window() == column.window() && widget.isVisibleTo(&column) && widget.isEnabled();
}

struct Placed {
    QWidget *widget;
    QRect area;
};

// One column's stops by lines: a control joins the line above when its middle lies within that line's height,
// so a button beside a taller title counts as on the title's line.
QList<QWidget *> inColumn(QWidget &column) {
    QList<Placed> placed;
    for (QWidget *child : column.findChildren<QWidget *>()) {
        if (isTabStop(*child, column)) {
            placed.append({child, QRect(child->mapTo(&column, QPoint(0, 0)), child->size())});
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.area.top() < b.area.top(); });
    QList<QWidget *> ordered;
    qsizetype lineStart = 0;
    while (lineStart < placed.size()) {
        int lineBottom = placed.at(lineStart).area.bottom();
        qsizetype lineEnd = lineStart + 1;
        while (lineEnd < placed.size() && placed.at(lineEnd).area.center().y() <= lineBottom) {
            lineBottom = std::max(lineBottom, placed.at(lineEnd).area.bottom());
            ++lineEnd;
        }
        std::stable_sort(placed.begin() + lineStart, placed.begin() + lineEnd,
                         [](const Placed &a, const Placed &b) { return a.area.left() < b.area.left(); });
        for (qsizetype index = lineStart; index < lineEnd; ++index) {
            ordered.append(placed.at(index).widget);
        }
        lineStart = lineEnd;
    }
    return ordered;
}

} // namespace

QList<QWidget *> tabStopsInReadingOrder(const QList<QWidget *> &columns) {
    QList<QWidget *> stops;
    for (QWidget *column : columns) {
        if (column && column->isVisible()) {
            stops.append(inColumn(*column));
        }
    }
    return stops;
}

bool moveFocusInReadingOrder(const QList<QWidget *> &columns, bool forward) {
    QWidget *focus = QApplication::focusWidget();
    if (!focus) {
        return false;
    }
    const QList<QWidget *> stops = tabStopsInReadingOrder(columns);
    // The focus may sit inside a stop (the editor of a list's row): the stop that holds it counts.
    const auto at = std::find_if(stops.begin(), stops.end(),
                                 [focus](QWidget *stop) { return stop == focus || stop->isAncestorOf(focus); });
    if (at == stops.end()) {
        return false;
    }
    const qsizetype index = at - stops.begin();
    const qsizetype count = stops.size();
    QWidget *next = stops.at(forward ? (index + 1) % count : (index + count - 1) % count);
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace sorvel::ui
