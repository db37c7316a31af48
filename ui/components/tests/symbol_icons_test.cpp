/*
 * Checks the mapping from symbol names to icons, which can come from the desktop's icon theme or
 * from glyphs bundled with the program. Icons are painted into in-memory images and judged by
 * their pixels: whether something is drawn, which way an arrow points, and which colour is used.
 * Theme lookup runs against a small theme written to a temporary folder, so that result does not
 * depend on the machine's installed icons. The last test changes Qt's global icon search paths and
 * puts them back.
 */
#include "sorvel/ui/symbol_icons.h"

#include <desktopentries/icon_theme_resolver.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sorvel::ui {
namespace {

// Every symbol name the program's screens show.
const QStringList screenSymbols{
    // Settings, menus, sidebar and lists.
    QStringLiteral("gear"),
    QStringLiteral("gearshape"),
    QStringLiteral("gearshape.2"),
    QStringLiteral("hand.draw"),
    QStringLiteral("paintpalette"),
    QStringLiteral("questionmark.circle"),
    QStringLiteral("arrow.clockwise"),
    QStringLiteral("arrow.clockwise.circle"),
    QStringLiteral("arrow.counterclockwise"),
    QStringLiteral("arrow.triangle.2.circlepath"),
    QStringLiteral("square.and.arrow.down"),
    QStringLiteral("square.and.arrow.up"),
    QStringLiteral("doc.on.doc"),
    QStringLiteral("doc.on.clipboard"),
    QStringLiteral("checkmark.circle"),
    QStringLiteral("checkmark.circle.fill"),
    QStringLiteral("checkmark.seal"),
    QStringLiteral("checkmark.seal.fill"),
    QStringLiteral("checkmark.shield"),
    QStringLiteral("lifepreserver"),
    QStringLiteral("info.circle"),
    QStringLiteral("safari"),
    QStringLiteral("plus"),
    QStringLiteral("minus"),
    QStringLiteral("pencil"),
    QStringLiteral("trash"),
    QStringLiteral("xmark"),
    QStringLiteral("circle"),
    QStringLiteral("chevron.up"),
    QStringLiteral("square.grid.2x2"),
    QStringLiteral("rectangle.badge.plus"),
    QStringLiteral("rectangle.stack.badge.plus"),
    QStringLiteral("folder.badge.plus"),
    QStringLiteral("slash.circle"),
    QStringLiteral("scribble.variable"),
    QStringLiteral("pause.circle.fill"),
    QStringLiteral("square.stack.3d.up"),
    QStringLiteral("square.stack.3d.up.fill"),
    QStringLiteral("exclamationmark.triangle"),
    QStringLiteral("play"),
    QStringLiteral("checklist"),
    QStringLiteral("waveform.path"),
    QStringLiteral("eraser"),
    QStringLiteral("mic"),
    QStringLiteral("app.fill"),
    QStringLiteral("power"),
    QStringLiteral("display"),
    QStringLiteral("hand.raised"),
    QStringLiteral("lock.shield"),
    QStringLiteral("questionmark"),
    QStringLiteral("sparkles"),
    // Modifier keys and directions.
    QStringLiteral("command"),
    QStringLiteral("option"),
    QStringLiteral("control"),
    QStringLiteral("shift"),
    QStringLiteral("arrow.up"),
    QStringLiteral("arrow.down"),
    QStringLiteral("arrow.left"),
    QStringLiteral("arrow.right"),
    QStringLiteral("arrow.up.left"),
    QStringLiteral("arrow.up.right"),
    QStringLiteral("arrow.down.left"),
    QStringLiteral("arrow.down.right"),
    // The action catalogue and its categories.
    QStringLiteral("scissors"),
    QStringLiteral("arrow.uturn.backward"),
    QStringLiteral("arrow.uturn.forward"),
    QStringLiteral("app.badge.fill"),
    QStringLiteral("speaker.wave.3"),
    QStringLiteral("speaker.wave.1"),
    QStringLiteral("speaker.slash"),
    QStringLiteral("playpause"),
    QStringLiteral("forward.fill"),
    QStringLiteral("backward.fill"),
    QStringLiteral("arrow.up.left.and.arrow.down.right"),
    QStringLiteral("rectangle.split.2x1"),
    QStringLiteral("rectangle.split.1x2"),
    QStringLiteral("square.dashed"),
    QStringLiteral("display.2"),
    QStringLiteral("rectangle.3.offgrid"),
    QStringLiteral("arrow.right.circle"),
    QStringLiteral("arrow.left.circle"),
    QStringLiteral("rectangle.stack.person.crop"),
    QStringLiteral("macwindow"),
    QStringLiteral("lock.display"),
    QStringLiteral("moon.zzz"),
    QStringLiteral("sun.max"),
    QStringLiteral("sun.min"),
    QStringLiteral("circle.lefthalf.filled"),
    QStringLiteral("app.badge"),
    QStringLiteral("camera.fill"),
    QStringLiteral("macwindow.on.rectangle"),
    QStringLiteral("link"),
    QStringLiteral("app"),
    QStringLiteral("bolt"),
    QStringLiteral("folder"),
    QStringLiteral("app.dashed"),
    QStringLiteral("hand.tap"),
    QStringLiteral("play.fill"),
    QStringLiteral("wand.and.stars"),
    // The permissions' own symbols.
    QStringLiteral("accessibility"),
    QStringLiteral("keyboard"),
    QStringLiteral("record.circle"),
    QStringLiteral("camera"),
    QStringLiteral("person.crop.circle"),
    QStringLiteral("calendar"),
    QStringLiteral("list.bullet"),
    QStringLiteral("photo"),
    QStringLiteral("waveform"),
    QStringLiteral("bell"),
    QStringLiteral("location"),
    QStringLiteral("dot.radiowaves.left.and.right"),
    QStringLiteral("externaldrive"),
};

// Counts the pixels an icon paints on a transparent square.
int paintedPixels(const QIcon &icon, int size = 32) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared or leftover memory could count as
    // ink.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read, so that all drawing has
        // reached the image.
        QPainter painter(&image);
        icon.paint(&painter, image.rect());
    }
    int count = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Faint antialiased edge pixels count as well, since anything above zero alpha is
            // taken as painted.
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

TEST(SymbolIcons, EverySymbolOfTheScreensHasAnIconAndADrawnGlyph) {
    for (const QString &name : screenSymbols) {
        // Adds the symbol's name to any failure inside this round of the loop.
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(isKnownSymbol(name));
        EXPECT_FALSE(symbolIcon(name).isNull());
        // The bundled glyph is checked separately because symbolIcon() may answer with a theme
        // icon and so hide a missing drawing. More than 10 of the 1024 pixels must be painted,
        // which rules out a blank or nearly blank glyph.
        EXPECT_GT(paintedPixels(bundledSymbolIcon(name)), 10);
    }
}

TEST(SymbolIcons, UnknownNamesGiveNoIcon) {
    EXPECT_FALSE(isKnownSymbol(QStringLiteral("shared.sidebar.left")));
    EXPECT_TRUE(symbolIcon(QStringLiteral("shared.sidebar.left")).isNull());
    // An unknown name gives a null pixmap, not an empty square of the requested size.
    EXPECT_TRUE(tintedSymbolPixmap(QStringLiteral("shared.sidebar.left"), 16, Qt::red).isNull());
    EXPECT_TRUE(symbolThemeIconNames(QString()).isEmpty());
}

TEST(SymbolIcons, DirectionsAndModifierKeysAreAlwaysDrawn) {
    for (const char16_t *name : {u"arrow.up", u"arrow.down.right", u"option", u"shift"}) {
        // With no theme names to look up, these symbols cannot be replaced by a theme's icon.
        EXPECT_TRUE(symbolThemeIconNames(QString::fromUtf16(name)).isEmpty());
    }
    EXPECT_EQ(symbolThemeIconNames(QStringLiteral("plus")).first(), u"list-add-symbolic");
    // The keyboard-shortcut symbol is this desktop's keyboard, not a key of another desktop's keyboards.
    EXPECT_EQ(symbolThemeIconNames(QStringLiteral("command")), symbolThemeIconNames(QStringLiteral("keyboard")));
}

TEST(SymbolIcons, DirectionArrowsPointTheirWay) {
    // The arrow's head is the heavier end: compare the ink of the two halves of the image.
    const auto inkBalance = [](const QString &name, bool vertical) {
        // Same painting steps as paintedPixels(), but the pixels are weighed by alpha and split by
        // half instead of counted.
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            bundledSymbolIcon(name).paint(&painter, image.rect());
        }
        int first = 0;
        int second = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Alpha is summed, so a soft edge weighs less than a solid stroke. Rows or columns
                // 0 to 15 go to the first half and 16 to 31 to the second.
                const int alpha = qAlpha(image.pixel(x, y));
                ((vertical ? y : x) < 16 ? first : second) += alpha;
            }
        }
        // Positive means more ink at the top or left, negative more at the bottom or right.
        return first - second;
    };
    EXPECT_GT(inkBalance(QStringLiteral("arrow.up"), true), 0);
    EXPECT_LT(inkBalance(QStringLiteral("arrow.down"), true), 0);
    EXPECT_GT(inkBalance(QStringLiteral("arrow.left"), false), 0);
    EXPECT_LT(inkBalance(QStringLiteral("arrow.right"), false), 0);
}

TEST(SymbolIcons, TintedPixmapsUseOnlyTheTint) {
    // The size is in logical pixels: 24 at a ratio of 2.0 gives a pixmap 48 device pixels wide.
    const QPixmap pixmap = tintedSymbolPixmap(QStringLiteral("trash"), 24, QColor(0x20, 0x80, 0xff), 2.0);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.width(), 48);
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), 2.0);
    // Converted to a format without premultiplied alpha, so that colour channels can be compared
    // directly.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            // Only fully opaque pixels are compared, because colours of partly transparent ones
            // can shift through rounding when alpha is premultiplied.
            if (color.alpha() == 255) {
                ++painted;
                EXPECT_EQ(color.rgb(), QColor(0x20, 0x80, 0xff).rgb());
            }
        }
    }
    // Guards against a pixmap with no opaque pixel, for which the colour check would never have
    // run.
    EXPECT_GT(painted, 0);
}

TEST(SymbolIcons, UsesTheThemesIconWhenTheResolverFindsOne) {
    // Deletes the folder and the theme in it when the test ends, including when an assertion
    // returns early.
    QTemporaryDir data;
    const QDir theme(data.filePath(QStringLiteral("icons/fixture")));
    ASSERT_TRUE(theme.mkpath(QStringLiteral("16x16/actions")));
    QFile index(theme.filePath(QStringLiteral("index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // A minimal theme index: it declares the one folder that holds icons and says they are a fixed
    // 16 pixels in size.
    index.write("[Icon Theme]\nDirectories=16x16/actions\n[16x16/actions]\nSize=16\nType=Fixed\n");
    // Closing flushes the buffered text to disk, which must happen before the resolver reads the
    // index.
    index.close();
    QImage image(16, 16, QImage::Format_ARGB32);
    // A flat, conspicuous colour makes it plain from a single pixel whether this file was used.
    image.fill(Qt::magenta);
    ASSERT_TRUE(image.save(theme.filePath(QStringLiteral("16x16/actions/list-add.png"))));
    desktopentries::XdgDataDirectories folders;
    // The theme was written under "icons" in this folder, where the resolver looks for themes
    // below the home data directory.
    folders.home = data.path();
    desktopentries::IconThemeResolver resolver(
        desktopentries::IconThemeResolver::Folders::fromDataDirectories(folders, QString()), QStringLiteral("fixture"));

    // The preferred theme name for plus is "list-add-symbolic", yet a theme that offers just
    // "list-add" is still used.
    EXPECT_EQ(symbolIcon(QStringLiteral("plus"), resolver).pixmap(16, 16).toImage().pixelColor(8, 8),
              QColor(Qt::magenta));
    // The fixture has no trash icon, so a known symbol must still get one by another route.
    EXPECT_FALSE(symbolIcon(QStringLiteral("trash"), resolver).isNull());
    EXPECT_TRUE(symbolIcon(QStringLiteral("no.such.symbol"), resolver).isNull());
}

// Qt's loader would open theme files when an icon is painted; once kept away, it finds nothing anywhere.
TEST(SymbolIcons, QtsThemeLoaderIsKeptAwayFromTheFolders) {
    // These paths are global to the process; they are saved here and restored below so that other
    // tests see the original ones.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    keepQtIconThemeLoaderAway();
    // Both this list and the lookup after it must be taken before the paths are restored, or they
    // would describe the original setup.
    const QStringList keptPaths = QIcon::themeSearchPaths() + QIcon::fallbackSearchPaths();
    const bool found = QIcon::hasThemeIcon(QStringLiteral("application-x-executable"));
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setFallbackSearchPaths(fallbackPaths);
    for (const QString &path : keptPaths) {
        // A leading colon marks a path in Qt's compiled-in resources, so no folder on disk is left
        // to search.
        EXPECT_TRUE(path.startsWith(u':')) << path.toStdString();
    }
    EXPECT_FALSE(found);
}

} // namespace
} // namespace sorvel::ui
