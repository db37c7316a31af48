#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

namespace sorvel::features::testing {

// A name as a hostile desktop entry, import or window could give it: markup that would load a picture if rendered,
// and an '&' that a menu would take as its shortcut mark.
inline const QString hostileName = QStringLiteral("A&B <img src=\"/nonexistent/pipe\"><b>bold</b>");

namespace detail {

inline bool carriesRawMarkup(const QString &text) {
    return text.contains(QStringLiteral("<img")) || text.contains(QStringLiteral("<b>"));
}

inline bool takesShortcutMarkFromName(const QString &text) {
    QString withoutEscapes = text;
    withoutEscapes.remove(QStringLiteral("&&"));
    return text.contains(QStringLiteral("A&")) && withoutEscapes.contains(u'&');
}

// The text without its shortcut marks, as Qt derives a tool tip from an entry's text.
inline QString textWithoutShortcutMarks(QString text) {
    text.remove(QStringLiteral("..."));
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text.at(index) == u'&') {
            text.remove(index, 1);
        }
    }
    return text.trimmed();
}

inline void collectMenuFindings(const QMenu &menu, QStringList &findings) {
    for (const QAction *action : menu.actions()) {
        if (takesShortcutMarkFromName(action->text())) {
            findings.append(QStringLiteral("menu entry with a shortcut mark from a name: ") + action->text());
        }
        // Unless set, an entry's tool tip is its text without shortcut marks, and a menu shows none.
        if (carriesRawMarkup(action->toolTip()) && action->toolTip() != textWithoutShortcutMarks(action->text())) {
            findings.append(QStringLiteral("menu tool tip read as markup: ") + action->toolTip());
        }
        if (action->menu()) {
            collectMenuFindings(*action->menu(), findings);
        }
    }
}

// The tool tip the widget shows when the pointer rests at `point` (in its own coordinates), asked for as the
// pointer would ask: whatever handles the event, the text Qt then shows is what is looked at.
inline QString shownToolTip(const QWidget &widget, QPoint point) {
    auto &target = const_cast<QWidget &>(widget);
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, point, target.mapToGlobal(point));
    QCoreApplication::sendEvent(&target, &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

inline void collectItemFindings(const QAbstractItemView &view, const QModelIndex &parent, int depth,
                                QStringList &findings) {
    const QAbstractItemModel &model = *view.model();
    for (int row = 0; row < model.rowCount(parent) && row < 500; ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (carriesRawMarkup(index.data(Qt::ToolTipRole).toString())) {
            findings.append(QStringLiteral("tool tip of row %1 of %2 read as markup").arg(row).arg(view.objectName()));
        }
        const QRect rect = view.visualRect(index);
        if (view.isVisible() && rect.intersects(view.viewport()->rect()) &&
            carriesRawMarkup(shownToolTip(*view.viewport(), rect.center()))) {
            findings.append(
                QStringLiteral("tool tip shown for row %1 of %2 read as markup").arg(row).arg(view.objectName()));
        }
        if (depth < 4) {
            collectItemFindings(view, index, depth + 1, findings);
        }
    }
}

} // namespace detail

// Every place below `root` (and in `menus`) where a text carrying the hostile name's markup would be interpreted:
// a label that may render rich text, a tool tip with unescaped markup (Qt guesses rich text for tool tips), set on a
// widget or an item or shown by whatever handles the pointer resting there, or a menu entry or button whose '&'
// became a shortcut mark. Empty when everything shows plain text.
inline QStringList richTextFindings(const QWidget &root, const QList<const QMenu *> &menus = {}) {
    QStringList findings;
    QList<const QWidget *> widgets{&root};
    for (const QWidget *child : root.findChildren<QWidget *>()) {
        widgets.append(child);
    }
    for (const QWidget *widget : std::as_const(widgets)) {
        if (detail::carriesRawMarkup(widget->toolTip())) {
            findings.append(QStringLiteral("tool tip of %1 read as markup").arg(widget->objectName()));
        }
        if (const auto *label = qobject_cast<const QLabel *>(widget);
            label && detail::carriesRawMarkup(label->text()) && label->textFormat() != Qt::PlainText) {
            findings.append(QStringLiteral("label %1 may render markup").arg(label->objectName()));
        }
        if (const auto *view = qobject_cast<const QAbstractItemView *>(widget); view && view->model()) {
            detail::collectItemFindings(*view, {}, 0, findings);
        }
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
            button && detail::takesShortcutMarkFromName(button->text())) {
            findings.append(QStringLiteral("button %1 takes a shortcut mark from a name: %2")
                                .arg(button->objectName(), button->text()));
        }
        // What a resting pointer would be shown, however the widget answers the question.
        if (widget->isVisible() && detail::carriesRawMarkup(detail::shownToolTip(*widget, widget->rect().center()))) {
            findings.append(QStringLiteral("tool tip shown over %1 read as markup").arg(widget->objectName()));
        }
    }
    for (const QMenu *menu : menus) {
        detail::collectMenuFindings(*menu, findings);
    }
    return findings;
}

} // namespace sorvel::features::testing
