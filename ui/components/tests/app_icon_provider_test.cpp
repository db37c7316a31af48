/*
 * Tests the icon provider's caching and fallback, then the lookup that reads icons from desktop
 * entries. The provider tests use an in-memory lookup whose list of queries shows how often the
 * provider asked it. Where the fallback itself matters, a small icon theme is written to a
 * temporary folder and its resolver handed to the provider. Icons are told apart by cache key when
 * identity counts, and by the colour of a centre pixel when it is the chosen picture that counts.
 */
#include "sorvel/ui/app_icon_provider.h"

#include "sorvel/ui/symbol_icons.h"
#include "sorvel/ui/testing/in_memory_application_icon_lookup.h"

#include <desktopentries/desktop_entry_catalog.h>
#include <desktopentries/icon_theme_resolver.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sorvel::ui {
namespace {

AppInfo app(const QString &bundleIdentifier, const QString &displayName = {}) {
    AppInfo info;
    info.bundleIdentifier = bundleIdentifier;
    info.displayName = displayName;
    return info;
}

// One plain colour makes any pixel enough to recognise the icon.
QIcon solidIcon(const QColor &color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

TEST(AppIconProvider, TheSameApplicationGetsTheSameIconFromOneLookup) {
    testing::InMemoryApplicationIconLookup lookup;
    lookup.icons.insert(QStringLiteral("org.gnome.Nautilus"), solidIcon(Qt::blue));
    AppIconProvider provider(lookup);

    const QIcon first = provider.icon(app(QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files")));
    // The display name differs on purpose: the bundle identifier alone decides which kept icon is
    // returned.
    const QIcon second = provider.icon(app(QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Nautilus")));

    EXPECT_FALSE(first.isNull());
    // Equal cache keys mean that both icons share the same data, which two separately built icons
    // would not.
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(lookup.queries, QStringList{QStringLiteral("org.gnome.Nautilus")});
}

TEST(AppIconProvider, AnUnknownApplicationGetsTheApplicationSymbolOnce) {
    testing::InMemoryApplicationIconLookup lookup;
    AppIconProvider provider(lookup);

    const QIcon first = provider.icon(app(QStringLiteral("com.example.Missing")));
    const QIcon again = provider.icon(app(QStringLiteral("com.example.Missing")));
    const QIcon empty = provider.icon(app(QString()));

    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_FALSE(empty.isNull());
    // Three calls leave two queries: the repeated identifier is answered from what was kept, and
    // the empty identifier is looked up like any other.
    EXPECT_EQ(lookup.queries, (QStringList{QStringLiteral("com.example.Missing"), QString()}));
    // The overload that takes just an identifier shares its kept icons with the one that takes an
    // AppInfo.
    EXPECT_EQ(provider.icon(QString()).cacheKey(), empty.cacheKey());
}

TEST(AppIconProvider, KeepsTheFallbackEvenWhenTheApplicationAppearsLater) {
    testing::InMemoryApplicationIconLookup lookup;
    AppIconProvider provider(lookup);
    const QIcon before = provider.icon(QStringLiteral("org.example.Late"));
    // The table now has an icon for this identifier, but the provider does not ask again; the
    // first answer stays for the provider's lifetime.
    lookup.icons.insert(QStringLiteral("org.example.Late"), solidIcon(Qt::green));
    EXPECT_EQ(provider.icon(QStringLiteral("org.example.Late")).cacheKey(), before.cacheKey());
}

struct ThemePicture {
    int size;
    const char *name;
    QColor color;
};

// An icon theme named "fixture" under `data`, with one fixed-size folder per size of the pictures.
void writeIconTheme(const QTemporaryDir &data, const QList<ThemePicture> &pictures) {
    const QDir theme(data.filePath(QStringLiteral("icons/fixture")));
    QStringList folders;
    QByteArray sections;
    for (const auto &picture : pictures) {
        const QString folder = QStringLiteral("%1x%1/mimetypes").arg(picture.size);
        // Pictures of one size share a folder, which must be listed and described once. Two
        // pictures of 16 pixels give a single "16x16/mimetypes" section.
        if (!folders.contains(folder)) {
            folders.append(folder);
            sections += QStringLiteral("\n[%1]\nSize=%2\nType=Fixed\n").arg(folder).arg(picture.size).toUtf8();
        }
        // A failed ASSERT leaves just this helper, not the calling test, and it requires the
        // function to return void.
        ASSERT_TRUE(theme.mkpath(folder));
        QImage image(picture.size, picture.size, QImage::Format_ARGB32);
        image.fill(picture.color);
        ASSERT_TRUE(image.save(theme.filePath(QStringLiteral("%1/%2.png").arg(folder, QLatin1String(picture.name)))));
    }
    QFile index(theme.filePath(QStringLiteral("index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The index is written last because its Directories line needs the folders gathered in the
    // loop; each name there matches one of the section headings.
    index.write("[Icon Theme]\nName=fixture\nDirectories=" + folders.join(u',').toUtf8() + "\n" + sections);
}

// The resolver reads from the folder of `data`, so the caller has to keep that temporary folder
// alive as long as the resolver is used.
desktopentries::IconThemeResolver fixtureThemeResolver(const QTemporaryDir &data) {
    desktopentries::XdgDataDirectories folders;
    folders.home = data.path();
    return desktopentries::IconThemeResolver(
        desktopentries::IconThemeResolver::Folders::fromDataDirectories(folders, QString()), QStringLiteral("fixture"));
}

// Without an icon of its own an application shows the theme's full-colour executable icon: the symbolic variant
// (listed first for the monochrome symbols) reads as a dark square among application icons.
TEST(AppIconProvider, AnApplicationWithoutIconGetsTheThemesExecutableIcon) {
    QTemporaryDir data;
    writeIconTheme(data,
                   {{16, "application-x-executable", Qt::red}, {16, "application-x-executable-symbolic", Qt::black}});
    auto resolver = fixtureThemeResolver(data);

    testing::InMemoryApplicationIconLookup lookup;
    AppIconProvider provider(lookup, &resolver);
    const QIcon shown = provider.icon(QStringLiteral("org.example.NoIcon"));

    // Red can come just from the full-colour picture; the symbolic one is black.
    EXPECT_EQ(shown.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

// A list row shows application icons at 20 points: 40 pixels on a screen at twice the scale. The small picture of
// the theme would be enlarged there, and blurred.
TEST(AppIconProvider, TheExecutableIconIsTakenLargeEnoughForAScreenAtTwiceTheScale) {
    QTemporaryDir data;
    writeIconTheme(data, {{32, "application-x-executable", Qt::red}, {64, "application-x-executable", Qt::green}});
    auto resolver = fixtureThemeResolver(data);

    testing::InMemoryApplicationIconLookup lookup;
    AppIconProvider provider(lookup, &resolver);
    // 20 points at a ratio of 2 need 40 pixels. The 32-pixel red picture would have to be
    // enlarged, while the 64-pixel green one is scaled down, so green proves the larger was taken.
    const QPixmap shown = provider.icon(QStringLiteral("org.example.NoIcon")).pixmap(QSize(20, 20), 2.0);

    EXPECT_EQ(shown.size(), QSize(40, 40));
    EXPECT_EQ(shown.toImage().pixelColor(20, 20), QColor(Qt::green));
}

// Gives each test its own data folder for desktop entries, so the applications installed on the
// machine have no influence on the result.
class DesktopEntryIconLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("applications")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        // This folder is never created. Leaving the variable unset would bring in the system's
        // default data folders.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), home.path() + QStringLiteral("/none"));
    }

    void writeEntry(const QString &id, const QString &icon) {
        QFile file(home.path() + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Example\nExec=example\nIcon=%1\n")
                       .arg(icon)
                       .toUtf8());
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    // Without any theme folders, the icons in these tests can come just from the absolute paths in
    // the entries.
    desktopentries::IconThemeResolver theme{desktopentries::IconThemeResolver::Folders{}, QString()};
};

TEST_F(DesktopEntryIconLookupTest, ReadsTheIconThatTheApplicationsEntryNames) {
    const QString iconPath = home.path() + QStringLiteral("/example.png");
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(iconPath));
    writeEntry(QStringLiteral("org.example.App"), iconPath);
    // This entry is valid but its picture does not exist, which is a different case from an
    // application without an entry.
    writeEntry(QStringLiteral("org.example.Broken"), home.path() + QStringLiteral("/missing.png"));

    // The catalog is made after the entries and the picture are in place, so the test does not
    // depend on when it reads the folder.
    const desktopentries::DesktopEntryCatalog catalog(desktopentries::XdgDataDirectories::fromEnvironment(environment),
                                                      QStringLiteral("C"));
    DesktopEntryIconLookup lookup(theme, catalog);
    const QIcon icon = lookup.iconForApplication(QStringLiteral("org.example.App"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
    // A null icon is the answer in all three cases: a missing picture, an unknown identifier and
    // an empty one. The provider relies on it to choose its fallback.
    EXPECT_TRUE(lookup.iconForApplication(QStringLiteral("org.example.Broken")).isNull());
    EXPECT_TRUE(lookup.iconForApplication(QStringLiteral("org.example.Unknown")).isNull());
    EXPECT_TRUE(lookup.iconForApplication(QString()).isNull());
}

} // namespace
} // namespace sorvel::ui
