#pragma once

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStringList>
#include <QWidget>

namespace sorvel::features::testing {

// A name as a hostile desktop entry, import or window could give it: markup that would load a picture if rendered,
// and an '&' that a menu would take as its shortcut mark.
inline const QString hostileName = QStringLiteral("A&B <img src=\"/nonexistent/pipe\"><b>bold</b>");

namespace detail {

inline bool carriesRawMarkup(const QString &text) {
    return text.contains(QStringLiteral("<img")) || text.contains(QStringLiteral("<b>"));
}

inline void collectMenuFindings(const QMenu &menu, QStringList &findings) {
    for (const QAction *action : menu.actions()) {
        QString withoutEscapes = action->text();
        withoutEscapes.remove(QStringLiteral("&&"));
        if (action->text().contains(QStringLiteral("A&")) && withoutEscapes.contains(u'&')) {
            findings.append(QStringLiteral("menu entry with a shortcut mark from a name: ") + action->text());
        }
        if (carriesRawMarkup(action->toolTip()) && action->toolTip() != action->text()) {
            findings.append(QStringLiteral("menu tool tip read as markup: ") + action->toolTip());
        }
        if (action->menu()) {
            collectMenuFindings(*action->menu(), findings);
        }
    }
}

} // namespace detail

// Every place below `root` (and in `menus`) where a text carrying the hostile name's markup would be interpreted:
// a label that may render rich text, a tool tip with unescaped markup (Qt guesses rich text for tool tips), a list
// item's tool tip, or a menu entry whose '&' became a shortcut mark. Empty when everything shows plain text.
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
        if (const auto *list = qobject_cast<const QListWidget *>(widget)) {
            for (int row = 0; row < list->count(); ++row) {
                if (detail::carriesRawMarkup(list->item(row)->toolTip())) {
                    findings.append(QStringLiteral("list item tool tip read as markup: ") + list->item(row)->toolTip());
                }
            }
        }
    }
    for (const QMenu *menu : menus) {
        detail::collectMenuFindings(*menu, findings);
    }
    return findings;
}

} // namespace sorvel::features::testing
