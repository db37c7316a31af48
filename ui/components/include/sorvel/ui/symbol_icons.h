#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

namespace desktopentries {
class IconThemeResolver;
}

namespace sorvel::ui {

// The one table from the symbol names the screens use ("plus", "trash", "arrow.up.left", "gearshape", ...) to icons
// of the desktop's icon theme. Each name lists freedesktop icon names to try in order (the theme's symbolic variant
// first); when the theme has none of them, a glyph drawn by the library stands in, so a known name always gives an
// icon. The eight direction arrows and the four modifier keys are always drawn by the library: themes have no
// diagonal arrows and no modifier-key icons, and a pattern drawn with mixed sources would look uneven.

// The symbol names the table knows, sorted.
QStringList knownSymbolNames();
bool isKnownSymbol(const QString &symbolName);

// The icon-theme names tried for a symbol, in order; empty for the drawn-only symbols and unknown names.
QStringList symbolThemeIconNames(const QString &symbolName);

// The icon of a symbol: the first of its icons that `theme` finds, else the drawn glyph. A null icon for a name
// the table does not know (the screens then show no symbol).
QIcon symbolIcon(const QString &symbolName, desktopentries::IconThemeResolver &theme);
// The icon of a symbol where no icon theme was handed in: the drawn glyph. Null for unknown names.
QIcon symbolIcon(const QString &symbolName);

// The drawn glyph alone, whatever the theme holds. Null for unknown names.
QIcon bundledSymbolIcon(const QString &symbolName);

// The symbol in one colour (the way the screens show symbols: monochrome, in a text colour), `pixelSize` logical
// pixels square at the given device pixel ratio. Null for unknown names.
QPixmap tintedSymbolPixmap(const QString &symbolName, int pixelSize, const QColor &color, qreal devicePixelRatio = 1.0);

// Keeps Qt's own icon-theme loader away from the theme folders: it would open index.theme files and pictures there
// on the GUI thread, and a pipe standing in for one of them would freeze the program. Icons by name come from the
// program's own resolver instead. Returns the theme the desktop names (possibly empty), for that resolver. Meant
// for the program's start, before any window is built.
QString keepQtIconThemeLoaderAway();

} // namespace sorvel::ui
