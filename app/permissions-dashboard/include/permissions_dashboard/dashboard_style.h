#pragma once

#include "permissions_dashboard/dashboard_presentation.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>

class QWidget;

#include <functional>

namespace sorvel {

// Turns a symbol name of the dashboard ("gear", "hand.raised", ...) into an icon. The host passes the program's one
// symbol mapping; a null icon leaves the place empty or, for a row, shows the title's initial.
using SymbolIconProvider = std::function<QIcon(const QString &symbolName)>;

namespace dashboard_style {

QColor tintColor(DashboardTint tint, const QPalette &palette);
QColor tintColor(const DashboardTintStyle &style, const QPalette &palette);
QColor secondaryTextColor(const QPalette &palette);
QColor separatorColor(const QPalette &palette);
QColor withOpacity(QColor color, double opacity);

// Text colour whatever the parent's background role makes the widget draw with (window or list text).
void setTextColor(QWidget *widget, const QColor &color);

// Text styles relative to the widget's own font.
QFont title3Font(const QFont &base);
QFont calloutFont(const QFont &base);
QFont footnoteFont(const QFont &base);
QFont captionFont(const QFont &base);
QFont caption2Font(const QFont &base);
QFont semibold(QFont font);

} // namespace dashboard_style

} // namespace sorvel
