#pragma once

#include "sorvel/core/gesture_info.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"

#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

namespace sorvel::features {

// What one row of the gesture list shows.
struct GesturesListRowData {
    GestureInfo gesture;
    // The single selected gesture: its thumbnail is drawn with a thicker stroke.
    bool isSelected = false;
    // Symbol names of the scope's required modifier keys, drawn before the arrows.
    QStringList modifierIcons;
    // A global gesture shown in an application's list: dimmed and badged.
    bool isInherited = false;
};

// The name shown for a gesture: the "untitled" text when the name is only blanks, else the name as stored.
QString gestureRowDisplayName(const GestureInfo &gesture, const StringLookup &strings);
// The symbols of the row's strip: none for an empty pattern; else the modifier icons, "plus" when there are any,
// then one arrow per direction.
QStringList gestureRowStripSymbols(const GesturesListRowData &row);
// The stored stroke colour; the accent colour when nothing readable is stored.
QColor gestureRowColor(const UserDefaults &defaults, const QColor &accent);

inline constexpr qreal gestureRowThumbnailWidth = 46;
inline constexpr qreal gestureRowThumbnailHeight = 32;
inline constexpr qreal gestureRowSelectedLineWidth = 2.2;
inline constexpr qreal gestureRowLineWidth = 1.8;
inline constexpr qreal gestureRowInheritedOpacity = 0.6;
inline constexpr int gestureRowMinimumHeight = 52;

// Draws rows of the gesture list: thumbnail on a rounded control-coloured tile, the name, the strip of modifier
// keys and arrows (its tooltip explains precedence), and the inherited badge. Rows come from `rowAt`.
class GesturesListRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    GesturesListRowDelegate(const StringLookup &strings, const UserDefaults &defaults,
                            std::function<std::optional<GesturesListRowData>(const QModelIndex &)> rowAt,
                            QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    const StringLookup &m_strings;
    const UserDefaults &m_defaults;
    std::function<std::optional<GesturesListRowData>(const QModelIndex &)> m_rowAt;
};

} // namespace sorvel::features
