/*
 * Checks how an icon name is looked up in themes on disk, how a theme's index is parsed and how a
 * picture file is loaded. The fixture builds small themes in a temporary data folder; pictures are
 * filled with one colour, so the colour of the icon returned tells which file was picked. Tests
 * walk through the search order, then replace pictures and index files with pipes, links and
 * inheritance loops. The remaining tests call the index parser and the file loader directly,
 * without a theme.
 */
#include "desktopentries/icon_theme_resolver.h"

#include "desktopentries/desktop_entry_icon.h"
#include "testing/named_pipe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace desktopentries {
namespace {

// A private data folder laid out as ~/.local/share: icons/<theme>/..., pixmaps/...
class IconThemeResolverTest : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return m_root.filePath(relative); }

    // The folders are made first because opening a file for writing does not create them.
    void writeFile(const QString &relative, const QByteArray &content) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void writePicture(const QString &relative, int side, const QColor &color) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(color);
        ASSERT_TRUE(picture.save(path(relative)));
    }

    void makeFifo(const QString &relative) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
        ASSERT_TRUE(testing_support::makePipe(path(relative)));
    }

    // The index lists its three folders whether or not they exist, so a test creates just those it
    // puts pictures in. The fixed ones stand for 16 and 48, the scalable one for 8 to 512. The
    // text for Inherits goes in unchanged; an empty one leaves the theme without named parents.
    void writeTheme(const QString &name, const QByteArray &inherits) {
        writeFile(QStringLiteral("icons/%1/index.theme").arg(name),
                  "[Icon Theme]\nName=" + name.toUtf8() + "\nInherits=" + inherits +
                      "\nDirectories=16x16/apps,48x48/apps,scalable/apps\n\n"
                      "[16x16/apps]\nSize=16\nType=Fixed\n\n"
                      "[48x48/apps]\nSize=48\nType=Fixed\n\n"
                      "[scalable/apps]\nSize=64\nType=Scalable\nMinSize=8\nMaxSize=512\n");
    }

    // "home" stands in for the user's home folder, which makes home/.icons a second place for
    // themes beside icons/. Files are written before this is called, so the resolver meets a
    // finished tree.
    IconThemeResolver resolver(const QString &theme) const {
        XdgDataDirectories data;
        data.home = m_root.path();
        return IconThemeResolver(IconThemeResolver::Folders::fromDataDirectories(data, path(QStringLiteral("home"))),
                                 theme);
    }

    // One pixel from the middle is enough: the pictures have a single colour, which scaling leaves
    // as it is.
    static QColor colorOf(const QIcon &icon) { return icon.pixmap(16, 16).toImage().pixelColor(8, 8); }

    QTemporaryDir m_root;
};

TEST_F(IconThemeResolverTest, FindsTheFittingSizeThenParentsThenHicolorThenPixmaps) {
    // Apart from editor, each name exists at one stage of the search: viewer in the parent, player
    // in hicolor, legacy in pixmaps. Neither theme names hicolor as a parent, so finding player
    // shows that it is searched regardless.
    writeTheme(QStringLiteral("Fixture"), "Parent");
    writeTheme(QStringLiteral("Parent"), "");
    writeTheme(QStringLiteral("hicolor"), "");
    writePicture(QStringLiteral("icons/Fixture/16x16/apps/editor.png"), 16, Qt::red);
    writePicture(QStringLiteral("icons/Fixture/48x48/apps/editor.png"), 48, Qt::green);
    writePicture(QStringLiteral("icons/Parent/48x48/apps/viewer.png"), 48, Qt::blue);
    writePicture(QStringLiteral("icons/hicolor/16x16/apps/player.png"), 16, Qt::yellow);
    writePicture(QStringLiteral("pixmaps/legacy.png"), 16, Qt::cyan);
    auto icons = resolver(QStringLiteral("Fixture"));

    EXPECT_EQ(icons.themeName(), u"Fixture");
    EXPECT_EQ(icons.findIconFile(QStringLiteral("editor"), 16),
              path(QStringLiteral("icons/Fixture/16x16/apps/editor.png")));
    EXPECT_EQ(icons.findIconFile(QStringLiteral("editor"), 48),
              path(QStringLiteral("icons/Fixture/48x48/apps/editor.png")));
    // No exact size: the closest one.
    EXPECT_EQ(icons.findIconFile(QStringLiteral("editor"), 40),
              path(QStringLiteral("icons/Fixture/48x48/apps/editor.png")));
    EXPECT_EQ(colorOf(icons.icon(QStringLiteral("viewer"))), QColor(Qt::blue));
    EXPECT_EQ(colorOf(icons.icon(QStringLiteral("player"))), QColor(Qt::yellow));
    // The name is given with its file ending here and is still found.
    EXPECT_EQ(colorOf(icons.icon(QStringLiteral("legacy.png"))), QColor(Qt::cyan));
    EXPECT_TRUE(icons.icon(QStringLiteral("absent")).isNull());
    // Seen from the pixmaps folder this path leads to legacy.png, which exists, so a null icon
    // means that the name itself is turned down.
    EXPECT_TRUE(icons.icon(QStringLiteral("../pixmaps/legacy")).isNull());
}

// A pipe where a picture or an index.theme belongs would block whoever opens it; it is passed over, and the
// look-up finishes with what else there is.
TEST_F(IconThemeResolverTest, PassesOverPipesInThemes) {
    writeTheme(QStringLiteral("Fixture"), "hicolor");
    // The pipe sits in the folder that fits 48 exactly, so the look-up has to step over it to
    // reach the scalable picture. For viewer the theme and pixmaps both hold pipes, which leaves
    // nothing to find.
    makeFifo(QStringLiteral("icons/Fixture/48x48/apps/editor.png"));
    writePicture(QStringLiteral("icons/Fixture/scalable/apps/editor.png"), 64, Qt::green);
    makeFifo(QStringLiteral("icons/Fixture/48x48/apps/viewer.png"));
    makeFifo(QStringLiteral("icons/hicolor/index.theme"));
    writePicture(QStringLiteral("icons/hicolor/48x48/apps/player.png"), 48, Qt::red);
    makeFifo(QStringLiteral("icons/Piped/index.theme"));
    makeFifo(QStringLiteral("pixmaps/viewer.png"));
    auto icons = resolver(QStringLiteral("Fixture"));

    EXPECT_EQ(colorOf(icons.icon(QStringLiteral("editor"), 48)), QColor(Qt::green));
    EXPECT_TRUE(icons.icon(QStringLiteral("viewer"), 48).isNull());
    // A theme whose index.theme is a pipe counts as absent.
    EXPECT_TRUE(icons.icon(QStringLiteral("player"), 48).isNull());
    // When the theme asked for cannot be used, the resolver reports hicolor as its theme.
    EXPECT_EQ(resolver(QStringLiteral("Piped")).themeName(), u"hicolor");

    // The first index.theme that can be read describes a theme spread over several folders.
    makeFifo(QStringLiteral("home/.icons/Split/index.theme"));
    writePicture(QStringLiteral("home/.icons/Split/48x48/apps/split.png"), 48, Qt::blue);
    writeTheme(QStringLiteral("Split"), "");
    auto split = resolver(QStringLiteral("Split"));
    EXPECT_EQ(split.themeName(), u"Split");
    EXPECT_EQ(colorOf(split.icon(QStringLiteral("split"), 48)), QColor(Qt::blue));
}

// Links are judged by what they lead to, wherever that is: a link to a pipe outside the user's folders counts as no
// file, a theme folder that is a link to a folder of pipes as no theme, and a link to a picture as that picture.
TEST_F(IconThemeResolverTest, PassesOverLinksThatLeadToPipesOutsideTheUsersFolders) {
    // A second temporary folder, so that the link targets lie outside the tree the resolver is
    // given.
    QTemporaryDir outside;
    ASSERT_TRUE(testing_support::makePipe(outside.filePath(QStringLiteral("pipe"))));
    ASSERT_TRUE(QDir().mkpath(outside.filePath(QStringLiteral("theme/48x48/apps"))));
    ASSERT_TRUE(testing_support::makePipe(outside.filePath(QStringLiteral("theme/index.theme"))));
    ASSERT_TRUE(testing_support::makePipe(outside.filePath(QStringLiteral("theme/48x48/apps/linked.png"))));
    writeTheme(QStringLiteral("Fixture"), "hicolor");
    writePicture(QStringLiteral("pictures/real.png"), 48, Qt::green);
    // Creating a link does not create the folders above it.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("icons/Fixture/48x48/apps"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("pipe")),
                            path(QStringLiteral("icons/Fixture/48x48/apps/editor.png"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("pictures/real.png")),
                            path(QStringLiteral("icons/Fixture/48x48/apps/viewer.png"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("pixmaps"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("pipe")), path(QStringLiteral("pixmaps/legacy.png"))));
    // Both names lead to the same folder of pipes: Linked is tried as the chosen theme, hicolor as
    // the fallback that the look-up of "linked" would reach.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("theme")), path(QStringLiteral("icons/Linked"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("theme")), path(QStringLiteral("icons/hicolor"))));
    auto icons = resolver(QStringLiteral("Fixture"));

    EXPECT_TRUE(icons.icon(QStringLiteral("editor"), 48).isNull());
    EXPECT_EQ(colorOf(icons.icon(QStringLiteral("viewer"), 48)), QColor(Qt::green));
    EXPECT_TRUE(icons.icon(QStringLiteral("legacy"), 48).isNull());
    EXPECT_TRUE(icons.icon(QStringLiteral("linked"), 48).isNull());
    EXPECT_EQ(resolver(QStringLiteral("Linked")).themeName(), u"hicolor");
    // The loader is also called directly, since it must turn the link down by itself and not rely
    // on the look-up before it.
    EXPECT_TRUE(iconFromFile(path(QStringLiteral("pixmaps/legacy.png")), 48).isNull());
}

TEST_F(IconThemeResolverTest, InheritanceLoopsEnd) {
    // One and Two inherit from each other, and Two from itself as well. The name looked up does
    // not exist, so no early hit can cut the search short; a resolver that followed the loop would
    // never return.
    writeTheme(QStringLiteral("One"), "Two");
    writeTheme(QStringLiteral("Two"), "One,Two");
    auto icons = resolver(QStringLiteral("One"));
    EXPECT_TRUE(icons.findIconFile(QStringLiteral("nothing"), 16).isEmpty());
}

TEST(IconThemeIndex, ReadsFoldersAndLeavesOutThoseThatLeaveTheTheme) {
    // The folders "../escape" and "/abs" have a valid Size, so their paths are the reason they are
    // left out; "nosize" is dropped for its missing Size. The blank in "a, b" does not become part
    // of the name.
    const auto index = parseIconThemeIndex("[Icon Theme]\nInherits=a, b\nDirectories=ok,../escape,/abs,nosize\n"
                                           "[ok]\nSize=24\nType=Threshold\nThreshold=4\n"
                                           "[../escape]\nSize=24\n[/abs]\nSize=24\n[nosize]\nType=Fixed\n");
    EXPECT_EQ(index.inherits, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_EQ(index.directories.size(), 1);
    // Size 24 with a threshold of 4 reaches down to 20, which still matches, while 19 does not.
    EXPECT_TRUE(index.directories[0].matchesSize(20, 1));
    EXPECT_FALSE(index.directories[0].matchesSize(19, 1));
}

// A small file can hold a picture far too large to decode on the GUI thread.
TEST(IconFromFile, DecodesWithinThePixelBoundAtTheSizeAsked) {
    QTemporaryDir folder;
    const QString huge = folder.filePath(QStringLiteral("huge.png"));
    // 8100 x 8100 is 65,610,000 pixels, yet at one bit each and all alike they compress to a small
    // file.
    QImage hugePicture(8100, 8100, QImage::Format_Mono);
    hugePicture.fill(0);
    ASSERT_TRUE(hugePicture.save(huge));
    // Makes sure the limit on file size is not what turns the picture down, so the null icon below
    // must come from its dimensions.
    ASSERT_LT(QFileInfo(huge).size(), maximumIconFileSize);
    EXPECT_TRUE(iconFromFile(huge).isNull());

    const QString large = folder.filePath(QStringLiteral("large.png"));
    QImage largePicture(1024, 512, QImage::Format_ARGB32);
    largePicture.fill(Qt::red);
    ASSERT_TRUE(largePicture.save(large));
    const QIcon shown = iconFromFile(large, 32);
    ASSERT_FALSE(shown.isNull());
    // The longer side is brought to 32 and the shape kept: 1024 x 512 divided by 32 is 32 x 16. As
    // the only size available, it shows that the full picture is not kept in the icon.
    EXPECT_EQ(shown.availableSizes(), QList<QSize>{QSize(32, 16)});
}

} // namespace
} // namespace desktopentries
