/*
 * Tests which files the desktop entry lookup accepts as icons, with named pipes standing where
 * pictures are expected. Opening a pipe for reading blocks until something writes to it, so a
 * lookup that opened one would hang the test instead of failing it. The first test reaches the
 * files by absolute path, the second by icon name through a theme. Each also has a real picture,
 * which shows that the null icons are due to the pipes and not to a lookup that finds nothing at
 * all.
 */
#include "sorvel/ui/application_icon_lookup.h"

#include "testing/named_pipe.h"

#include <desktopentries/desktop_entry_catalog.h>
#include <desktopentries/icon_theme_resolver.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvel::ui {
namespace {

// Each entry's Icon names an absolute path; what stands there decides whether an icon is shown.
class ApplicationIconLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_root.filePath(QStringLiteral("data/applications"))));
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(m_root.filePath(QStringLiteral("picture.png"))));
        // The pipe carries a picture's suffix, so its name gives no hint; the file type has to be
        // checked.
        ASSERT_TRUE(testing_support::makePipe(m_root.filePath(QStringLiteral("pipe.png"))));
        // The link's own type is not that of a pipe, so the check has to follow it to its target.
        ASSERT_TRUE(
            QFile::link(m_root.filePath(QStringLiteral("pipe.png")), m_root.filePath(QStringLiteral("link.png"))));
    }

    void addApplication(const QString &id, const QString &iconFile) {
        QFile file(m_root.filePath(QStringLiteral("data/applications/") + id + QStringLiteral(".desktop")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Icon is written as an absolute path, which bypasses the search through theme folders.
        // The file need not exist, as the "missing" case uses.
        file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() +
                   "\nExec=true\nIcon=" + m_root.filePath(iconFile).toUtf8() + "\n");
    }

    // Confines the data folders to the temporary root; "none" is never created, so no installed
    // application or theme is found. Member initialization calls this too, before SetUp() has run.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_root.filePath(QStringLiteral("none")));
        return environment;
    }

    // Must stay declared before m_theme: members are initialized in order of declaration, and
    // m_theme's initializer calls environment(), which reads this folder's path.
    QTemporaryDir m_root;
    desktopentries::IconThemeResolver m_theme{desktopentries::IconThemeResolver::Folders::fromDataDirectories(
                                                  desktopentries::XdgDataDirectories::fromEnvironment(environment()),
                                                  m_root.filePath(QStringLiteral("home"))),
                                              QStringLiteral("hicolor")};
};

// A pipe named as an icon would freeze the window that paints it; it is never opened, linked or not.
TEST_F(ApplicationIconLookupTest, ShowsPictureFilesAndNothingForPipes) {
    addApplication(QStringLiteral("picture"), QStringLiteral("picture.png"));
    addApplication(QStringLiteral("pipe"), QStringLiteral("pipe.png"));
    addApplication(QStringLiteral("linked"), QStringLiteral("link.png"));
    addApplication(QStringLiteral("missing"), QStringLiteral("absent.png"));
    // Made once the four entries are written, so it can find them whether it reads the folder now
    // or at the first lookup.
    const desktopentries::DesktopEntryCatalog catalog(
        desktopentries::XdgDataDirectories::fromEnvironment(environment()), QStringLiteral("C"));
    DesktopEntryIconLookup icons(m_theme, catalog);

    const QIcon picture = icons.iconForApplication(QStringLiteral("picture"));
    // Stops the test here if even the plain picture is not found, as the null checks below would
    // then prove nothing.
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_TRUE(icons.iconForApplication(QStringLiteral("pipe")).isNull());
    EXPECT_TRUE(icons.iconForApplication(QStringLiteral("linked")).isNull());
    EXPECT_TRUE(icons.iconForApplication(QStringLiteral("missing")).isNull());
}

// Icon names resolve in the theme folders of the data folders; a pipe there is passed over, a picture is shown.
TEST_F(ApplicationIconLookupTest, ThemeIconsThatArePipesAreNeverOpened) {
    const QDir hicolor(m_root.filePath(QStringLiteral("data/icons/hicolor")));
    ASSERT_TRUE(hicolor.mkpath(QStringLiteral("48x48/apps")));
    QFile index(hicolor.filePath(QStringLiteral("index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Threshold\n");
    // Closing writes out the buffered text. The file object lives until the end of the test, so
    // without this the resolver could find an empty index.
    index.close();
    ASSERT_TRUE(testing_support::makePipe(hicolor.filePath(QStringLiteral("48x48/apps/piped.png"))));
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(hicolor.filePath(QStringLiteral("48x48/apps/drawn.png"))));
    // Each name serves as both application identifier and icon name. The two entries differ in
    // nothing else, so the file behind the icon decides the outcome.
    for (const char *id : {"piped", "drawn"}) {
        QFile file(m_root.filePath(QStringLiteral("data/applications/%1.desktop").arg(QLatin1String(id))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The icon is a bare name without path or suffix, which sends the lookup to the theme:
        // "drawn" leads to 48x48/apps/drawn.png.
        file.write(QByteArray("[Desktop Entry]\nType=Application\nName=x\nExec=true\nIcon=") + id + "\n");
    }
    // A resolver of its own, made after the theme's files exist; m_theme was constructed before
    // any of them were written.
    desktopentries::IconThemeResolver theme(desktopentries::IconThemeResolver::Folders::fromDataDirectories(
                                                desktopentries::XdgDataDirectories::fromEnvironment(environment()),
                                                m_root.filePath(QStringLiteral("home"))),
                                            QString());
    const desktopentries::DesktopEntryCatalog catalog(
        desktopentries::XdgDataDirectories::fromEnvironment(environment()), QStringLiteral("C"));
    DesktopEntryIconLookup icons(theme, catalog);

    EXPECT_TRUE(icons.iconForApplication(QStringLiteral("piped")).isNull());
    const QIcon drawn = icons.iconForApplication(QStringLiteral("drawn"));
    ASSERT_FALSE(drawn.isNull());
    // The 48-pixel picture is scaled down to 16 here, but being one plain colour it keeps exact
    // blue at its centre.
    EXPECT_EQ(drawn.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

} // namespace
} // namespace sorvel::ui
