/*
 * Maps symbol names to icons through one constant table, which gives each name a list of theme
 * icon names and a glyph to draw. The lookups all go through entry, which answers null for an
 * unknown name, and the public functions turn that into an empty result. With a resolver,
 * symbolIcon tries the theme names in order and draws the glyph when none is found; without one it
 * goes straight to the glyph. The last function is separate: it points Qt's own theme search at an
 * empty place.
 */
#include "sorvel/ui/symbol_icons.h"

#include "symbol_glyph_engine.h"

#include <desktopentries/icon_theme_resolver.h>

#include <QHash>
#include <QPainter>

#include <algorithm>

namespace sorvel::ui {

namespace {

// One row of the table. An empty themeNames means the glyph is drawn without asking a theme; the
// glyph is the last resort for the others.
struct SymbolEntry {
    QStringList themeNames;
    SymbolGlyph glyph;
};

// Theme names: the symbolic variant first (what GNOME-style themes ship for small monochrome icons), then the
// plain name of the freedesktop icon naming rules.
QStringList themed(std::initializer_list<const char16_t *> names) {
    // The order is the order of preference, and both forms of one name come before the next name:
    // "user-trash" and "edit-delete" give user-trash-symbolic, user-trash, edit-delete-symbolic,
    // edit-delete.
    QStringList result;
    for (const char16_t *name : names) {
        // Reads up to the terminating zero, so each name must be a zero-terminated literal.
        const QString plain = QString::fromUtf16(name);
        result.append(plain + QStringLiteral("-symbolic"));
        result.append(plain);
    }
    return result;
}

// The angle is unused for text and stays 0. Several characters are allowed, as in the two
// triangles of "forward.fill"; the engine fits them together as one piece.
SymbolGlyph text(const char16_t *characters) {
    return {SymbolGlyph::Kind::text, QString::fromUtf16(characters), 0};
}

// Angles run counter-clockwise from pointing right, so 135 lies between up (90) and left (180) and
// points up and to the left.
SymbolGlyph arrow(int angle) {
    return {SymbolGlyph::Kind::arrow, {}, angle};
}

// Adding a row is enough to make a symbol known to every function below. Keys must be unique,
// since a hash keeps one value for each key.
const QHash<QString, SymbolEntry> &symbolTable() {
    // Built on the first call and kept until the program ends. It is constant, so pointers to its
    // entries stay valid.
    static const QHash<QString, SymbolEntry> table{
        // Direction arrows: always drawn.
        {QStringLiteral("arrow.up"), {{}, arrow(90)}},
        {QStringLiteral("arrow.down"), {{}, arrow(270)}},
        {QStringLiteral("arrow.left"), {{}, arrow(180)}},
        {QStringLiteral("arrow.right"), {{}, arrow(0)}},
        {QStringLiteral("arrow.up.left"), {{}, arrow(135)}},
        {QStringLiteral("arrow.up.right"), {{}, arrow(45)}},
        {QStringLiteral("arrow.down.left"), {{}, arrow(225)}},
        {QStringLiteral("arrow.down.right"), {{}, arrow(315)}},
        // Modifier keys: always drawn, as the keys' own symbols. Screens name the keys in text, as this desktop's
        // keyboards print them; the Command symbol stands for keyboard shortcuts, and this desktop's keyboards carry
        // none, so it is shown as a keyboard.
        {QStringLiteral("command"), {themed({u"input-keyboard"}), text(u"⌨")}},
        {QStringLiteral("option"), {{}, text(u"⌥")}},
        {QStringLiteral("control"), {{}, text(u"⌃")}},
        {QStringLiteral("shift"), {{}, text(u"⇧")}},

        // Editing and lists.
        {QStringLiteral("plus"), {themed({u"list-add"}), text(u"+")}},
        {QStringLiteral("minus"), {themed({u"list-remove"}), text(u"−")}},
        {QStringLiteral("xmark"), {themed({u"window-close", u"process-stop"}), text(u"✕")}},
        {QStringLiteral("trash"), {themed({u"user-trash", u"edit-delete"}), text(u"✖")}},
        {QStringLiteral("pencil"), {themed({u"document-edit", u"edit"}), text(u"✎")}},
        {QStringLiteral("eraser"), {themed({u"edit-clear"}), text(u"⌫")}},
        {QStringLiteral("scissors"), {themed({u"edit-cut"}), text(u"✂")}},
        {QStringLiteral("doc.on.doc"), {themed({u"edit-copy"}), text(u"❐")}},
        {QStringLiteral("doc.on.clipboard"), {themed({u"edit-paste"}), text(u"▤")}},
        {QStringLiteral("arrow.uturn.backward"), {themed({u"edit-undo"}), text(u"↶")}},
        {QStringLiteral("arrow.uturn.forward"), {themed({u"edit-redo"}), text(u"↷")}},
        {QStringLiteral("arrow.counterclockwise"), {themed({u"edit-undo", u"document-revert"}), text(u"↺")}},
        {QStringLiteral("arrow.clockwise"), {themed({u"view-refresh"}), text(u"↻")}},
        {QStringLiteral("arrow.clockwise.circle"), {themed({u"view-refresh"}), text(u"↻")}},
        {QStringLiteral("arrow.triangle.2.circlepath"), {themed({u"view-refresh", u"system-reboot"}), text(u"⟳")}},
        {QStringLiteral("checklist"), {themed({u"view-list", u"checkbox-checked"}), text(u"☑")}},
        {QStringLiteral("list.bullet"), {themed({u"view-list-bullet", u"view-list"}), text(u"☰")}},
        {QStringLiteral("square.and.arrow.down"), {themed({u"document-import", u"document-open"}), text(u"⤓")}},
        {QStringLiteral("square.and.arrow.up"),
         {themed({u"document-export", u"document-send", u"document-save"}), text(u"⤒")}},
        {QStringLiteral("folder"), {themed({u"folder"}), text(u"▭")}},
        {QStringLiteral("folder.badge.plus"), {themed({u"folder-new"}), text(u"✚")}},
        {QStringLiteral("link"), {themed({u"insert-link"}), text(u"∞")}},

        // States and marks.
        {QStringLiteral("checkmark.circle"), {themed({u"emblem-ok", u"object-select"}), text(u"✓")}},
        {QStringLiteral("checkmark.circle.fill"), {themed({u"emblem-ok", u"object-select"}), text(u"✔")}},
        {QStringLiteral("checkmark.seal"), {themed({u"emblem-default", u"emblem-ok"}), text(u"✓")}},
        {QStringLiteral("checkmark.seal.fill"), {themed({u"emblem-default", u"emblem-ok"}), text(u"✔")}},
        {QStringLiteral("checkmark.shield"), {themed({u"security-high", u"channel-secure"}), text(u"✔")}},
        {QStringLiteral("lock.shield"),
         {themed({u"security-high", u"channel-secure", u"changes-prevent"}), text(u"⊠")}},
        {QStringLiteral("exclamationmark.triangle"), {themed({u"dialog-warning"}), text(u"⚠")}},
        {QStringLiteral("questionmark"), {themed({u"dialog-question", u"help-faq"}), text(u"?")}},
        {QStringLiteral("questionmark.circle"), {themed({u"help-browser", u"help-faq", u"help-contents"}), text(u"?")}},
        {QStringLiteral("info.circle"), {themed({u"help-about", u"dialog-information"}), text(u"i")}},
        {QStringLiteral("lifepreserver"), {themed({u"help-browser", u"help-contents"}), text(u"◎")}},
        {QStringLiteral("slash.circle"), {themed({u"action-unavailable", u"process-stop"}), text(u"⊘")}},
        {QStringLiteral("circle"), {themed({u"radio"}), text(u"○")}},
        {QStringLiteral("chevron.up"), {themed({u"pan-up", u"go-up"}), text(u"∧")}},
        {QStringLiteral("sparkles"), {themed({u"starred", u"emblem-favorite"}), text(u"✦")}},
        {QStringLiteral("wand.and.stars"), {themed({u"applications-science", u"system-run"}), text(u"✧")}},
        {QStringLiteral("bolt"), {themed({u"system-run"}), text(u"⚡")}},

        // The program's own places.
        {QStringLiteral("gear"), {themed({u"preferences-system", u"emblem-system"}), text(u"⚙")}},
        {QStringLiteral("gearshape"), {themed({u"preferences-system", u"emblem-system"}), text(u"⚙")}},
        {QStringLiteral("gearshape.2"), {themed({u"applications-system", u"emblem-system"}), text(u"⚙")}},
        {QStringLiteral("hand.draw"), {themed({u"input-touchpad", u"input-mouse"}), text(u"✍")}},
        {QStringLiteral("hand.tap"), {themed({u"input-touchpad", u"input-mouse"}), text(u"☝")}},
        {QStringLiteral("hand.raised"), {themed({u"changes-allow", u"dialog-password"}), text(u"☝")}},
        {QStringLiteral("scribble.variable"), {themed({u"document-edit", u"input-tablet"}), text(u"∿")}},
        {QStringLiteral("waveform"), {themed({u"audio-x-generic"}), text(u"∿")}},
        {QStringLiteral("waveform.path"), {themed({u"audio-x-generic"}), text(u"∿")}},
        {QStringLiteral("mic"), {themed({u"audio-input-microphone"}), text(u"♪")}},
        {QStringLiteral("paintpalette"),
         {themed({u"preferences-desktop-appearance", u"applications-graphics", u"color-select"}), text(u"◐")}},
        {QStringLiteral("square.grid.2x2"), {themed({u"view-app-grid", u"view-grid"}), text(u"▦")}},
        {QStringLiteral("square.stack.3d.up"), {themed({u"view-paged", u"emblem-documents"}), text(u"❏")}},
        {QStringLiteral("square.stack.3d.up.fill"), {themed({u"view-paged", u"emblem-documents"}), text(u"❏")}},
        {QStringLiteral("rectangle.badge.plus"), {themed({u"window-new", u"list-add"}), text(u"✚")}},
        {QStringLiteral("rectangle.stack.badge.plus"), {themed({u"tab-new", u"list-add"}), text(u"✚")}},
        {QStringLiteral("safari"), {themed({u"web-browser", u"applications-internet"}), text(u"◎")}},

        // Applications and windows.
        {QStringLiteral("app"), {themed({u"application-x-executable"}), text(u"▢")}},
        {QStringLiteral("app.fill"), {themed({u"application-x-executable"}), text(u"■")}},
        {QStringLiteral("app.dashed"), {themed({u"view-app-grid", u"window-new"}), text(u"⬚")}},
        {QStringLiteral("app.badge"), {themed({u"preferences-system-notifications", u"notification"}), text(u"▣")}},
        {QStringLiteral("app.badge.fill"), {themed({u"view-conceal", u"window-minimize"}), text(u"▣")}},
        {QStringLiteral("power"), {themed({u"system-shutdown", u"application-exit"}), text(u"⊙")}},
        {QStringLiteral("macwindow"),
         {themed({u"focus-windows", u"preferences-system-windows", u"window-new"}), text(u"◰")}},
        {QStringLiteral("macwindow.on.rectangle"), {themed({u"applets-screenshooter", u"focus-windows"}), text(u"❐")}},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"),
         {themed({u"view-fullscreen", u"window-maximize"}), text(u"⤡")}},
        {QStringLiteral("rectangle.split.2x1"), {themed({u"view-dual"}), text(u"◫")}},
        {QStringLiteral("rectangle.split.1x2"), {themed({u"view-dual"}), text(u"⬒")}},
        {QStringLiteral("square.dashed"), {themed({u"zoom-fit-best", u"view-restore"}), text(u"⬚")}},
        {QStringLiteral("display"), {themed({u"video-display"}), text(u"▭")}},
        {QStringLiteral("display.2"), {themed({u"video-joined-displays", u"video-display"}), text(u"▭")}},
        {QStringLiteral("rectangle.3.offgrid"), {themed({u"view-app-grid", u"view-grid"}), text(u"▦")}},
        {QStringLiteral("rectangle.stack.person.crop"), {themed({u"focus-windows", u"view-app-grid"}), text(u"❏")}},
        {QStringLiteral("arrow.right.circle"), {themed({u"go-next"}), text(u"➤")}},
        {QStringLiteral("arrow.left.circle"), {themed({u"go-previous"}), text(u"◀")}},

        // Media and system.
        {QStringLiteral("play"), {themed({u"media-playback-start"}), text(u"▷")}},
        {QStringLiteral("play.fill"), {themed({u"media-playback-start"}), text(u"▶")}},
        {QStringLiteral("playpause"), {themed({u"media-playback-start", u"media-playback-pause"}), text(u"▶")}},
        {QStringLiteral("pause.circle.fill"), {themed({u"media-playback-pause"}), text(u"‖")}},
        {QStringLiteral("forward.fill"), {themed({u"media-skip-forward"}), text(u"▸▸")}},
        {QStringLiteral("backward.fill"), {themed({u"media-skip-backward"}), text(u"◀◀")}},
        {QStringLiteral("record.circle"), {themed({u"media-record"}), text(u"◉")}},
        {QStringLiteral("speaker.wave.3"), {themed({u"audio-volume-high"}), text(u"♫")}},
        {QStringLiteral("speaker.wave.1"), {themed({u"audio-volume-low"}), text(u"♪")}},
        {QStringLiteral("speaker.slash"), {themed({u"audio-volume-muted"}), text(u"⊘")}},
        {QStringLiteral("sun.max"), {themed({u"display-brightness", u"weather-clear"}), text(u"☀")}},
        {QStringLiteral("sun.min"), {themed({u"display-brightness"}), text(u"☼")}},
        {QStringLiteral("moon.zzz"), {themed({u"system-suspend", u"weather-clear-night"}), text(u"☾")}},
        {QStringLiteral("lock.display"), {themed({u"system-lock-screen"}), text(u"⊠")}},
        {QStringLiteral("circle.lefthalf.filled"), {themed({u"dark-mode", u"night-light"}), text(u"◐")}},
        {QStringLiteral("camera"), {themed({u"camera-photo"}), text(u"◉")}},
        {QStringLiteral("camera.fill"), {themed({u"camera-photo", u"applets-screenshooter"}), text(u"◉")}},
        {QStringLiteral("keyboard"), {themed({u"input-keyboard"}), text(u"⌨")}},
        {QStringLiteral("accessibility"), {themed({u"preferences-desktop-accessibility"}), text(u"♿")}},
        {QStringLiteral("bell"), {themed({u"preferences-system-notifications", u"notification"}), text(u"⚑")}},
        {QStringLiteral("person.crop.circle"), {themed({u"avatar-default"}), text(u"☺")}},
        {QStringLiteral("calendar"), {themed({u"x-office-calendar"}), text(u"▦")}},
        {QStringLiteral("photo"), {themed({u"image-x-generic"}), text(u"▨")}},
        {QStringLiteral("location"), {themed({u"find-location", u"location-services-active"}), text(u"➤")}},
        {QStringLiteral("dot.radiowaves.left.and.right"),
         {themed({u"bluetooth-active", u"bluetooth", u"network-wireless"}), text(u"◎")}},
        {QStringLiteral("externaldrive"), {themed({u"drive-harddisk"}), text(u"▭")}},
    };
    return table;
}

// The pointer refers into the static table: callers neither delete it nor need to copy the entry.
// Names must match exactly, including case and dots.
const SymbolEntry *entry(const QString &symbolName) {
    const auto found = symbolTable().constFind(symbolName);
    return found == symbolTable().constEnd() ? nullptr : &*found;
}

} // namespace

QStringList knownSymbolNames() {
    // A hash returns its keys in no fixed order; sorting gives the same list on each call and in
    // each run.
    QStringList names = symbolTable().keys();
    names.sort();
    return names;
}

bool isKnownSymbol(const QString &symbolName) {
    // True also for symbols that are always drawn, such as "arrow.up", whose theme list is empty.
    return entry(symbolName) != nullptr;
}

QStringList symbolThemeIconNames(const QString &symbolName) {
    const SymbolEntry *symbol = entry(symbolName);
    // An empty list has two meanings, an unknown symbol or one without theme names; isKnownSymbol
    // tells them apart.
    return symbol ? symbol->themeNames : QStringList();
}

QIcon bundledSymbolIcon(const QString &symbolName) {
    const SymbolEntry *symbol = entry(symbolName);
    // The icon takes ownership of the engine, which holds its own copy of the glyph. An unknown
    // name gives a null icon, not a placeholder.
    return symbol ? QIcon(new SymbolGlyphEngine(symbol->glyph)) : QIcon();
}

// Takes the resolver by reference for this call only; the returned icon does not hold on to it
// through anything done here.
QIcon symbolIcon(const QString &symbolName, desktopentries::IconThemeResolver &theme) {
    const SymbolEntry *symbol = entry(symbolName);
    // Leaves before the theme is asked: a name outside the table is never looked up as a theme
    // icon name, even if the theme has one.
    if (!symbol) {
        return {};
    }
    for (const QString &themeName : symbol->themeNames) {
        // The first icon that is not null wins, so a symbolic variant beats the plain name. For
        // "trash" the drawn cross appears only after all four names have failed.
        if (QIcon icon = theme.icon(themeName); !icon.isNull()) {
            return icon;
        }
    }
    // Also reached directly by symbols without theme names, for which the loop runs zero times.
    return QIcon(new SymbolGlyphEngine(symbol->glyph));
}

// Needs no resolver and never looks at a theme; tintedSymbolPixmap gets its icon from this
// overload.
QIcon symbolIcon(const QString &symbolName) {
    return bundledSymbolIcon(symbolName);
}

// The size is in logical pixels: 16 at a ratio of 1.5 gives a pixmap of 24 by 24 device pixels
// that still measures 16 in a layout.
QPixmap tintedSymbolPixmap(const QString &symbolName, int pixelSize, const QColor &color, qreal devicePixelRatio) {
    const QIcon icon = symbolIcon(symbolName);
    // An unknown symbol or a size of zero or less gives a null pixmap, which callers can test with
    // isNull.
    if (icon.isNull() || pixelSize <= 0) {
        return {};
    }
    // Rounding can reach 0, as with size 1 at a ratio of 0.25; the lower bound keeps the pixmap
    // paintable.
    const int devicePixels = std::max(1, qRound(pixelSize * devicePixelRatio));
    QPixmap result(devicePixels, devicePixels);
    // The tint below follows the alpha channel, so everything outside the shape has to start fully
    // transparent.
    result.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap's ratio is changed and the pixmap is
        // returned.
        QPainter painter(&result);
        // The ratio is still 1 here, so result.rect() and the painter both count device pixels and
        // the icon fills the whole pixmap.
        icon.paint(&painter, result.rect());
        // Keep the icon's shape and paint it in one colour: themed icons come in the theme's own colours.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn weighs the new colour by the alpha already present: clear pixels stay clear,
        // and a half-covered edge pixel gets the colour at half its opacity. This keeps the smooth
        // edges, while the colour the icon was painted in is lost.
        painter.fillRect(result.rect(), color);
    }
    // Set last: with a ratio of 2 set earlier, painter coordinates would be logical and a
    // rectangle in device pixels would be twice too large.
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

// Changes settings of QIcon that hold for the whole process, so theme lookups made through QIcon
// elsewhere are affected too. The resolver passed to symbolIcon is a separate way to theme icons.
QString keepQtIconThemeLoaderAway() {
    // Read before the search paths change and handed back, so the caller still learns which theme
    // the desktop names.
    const QString desktopTheme = QIcon::themeName();
    // An empty list would make Qt fall back to the system's folders; a resource folder that does not exist cannot
    // block and holds no theme.
    const QStringList nowhere{QStringLiteral(":/sorvel/no-icon-themes")};
    QIcon::setThemeSearchPaths(nowhere);
    // Qt keeps a second list for icons outside any theme; replacing only the first would leave
    // those folders searched.
    QIcon::setFallbackSearchPaths(nowhere);
    return desktopTheme;
}

} // namespace sorvel::ui
