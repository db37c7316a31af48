#include "shell/x11/font_search_path.h"

#include "sorvel/core/testing/recording_log_sink.h"
#include "testing/named_pipe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

namespace sorvel::shell {
namespace {

class FontSearchPathTest : public ::testing::Test {
protected:
    QString folder(const QString &relative) {
        const QString path = m_root.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    QString fifo(const QString &relative) {
        const QString path = m_root.filePath(relative);
        EXPECT_TRUE(testing_support::makePipe(path));
        return path;
    }
    void file(const QString &relative) {
        QFile plain(m_root.filePath(relative));
        EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    void link(const QString &target, const QString &relative) {
        EXPECT_TRUE(QFile::link(target, m_root.filePath(relative)));
    }

    QTemporaryDir m_root;
};

// Fontconfig opens every file of a folder's tree with a blocking open: a user folder with a pipe, device or socket
// anywhere in it is left out, every other folder kept, and nothing outside the user's folders is looked into.
TEST_F(FontSearchPathTest, FindsUserFontFoldersWherePipesStandAtAnyDepth) {
    const QString home = folder(QStringLiteral("home"));
    const QString deep = folder(QStringLiteral("home/.local/share/fonts/family/bold"));
    file(QStringLiteral("home/.local/share/fonts/family/regular.ttf"));
    fifo(QStringLiteral("home/.local/share/fonts/family/bold/trap.ttf"));
    const QString clean = folder(QStringLiteral("home/.fonts/family"));
    file(QStringLiteral("home/.fonts/family/regular.otf"));
    // A loop of links ends the walk instead of going on for ever.
    link(clean, QStringLiteral("home/.fonts/family/again"));
    // A link to a pipe is judged by the pipe.
    const QString outsidePipe = fifo(QStringLiteral("pipe-outside"));
    const QString linkedPipe = folder(QStringLiteral("home/linked-pipe"));
    link(outsidePipe, QStringLiteral("home/linked-pipe/font.ttf"));
    // A link to a folder outside the user's folders is followed, as fontconfig follows it.
    const QString outside = folder(QStringLiteral("outside"));
    fifo(QStringLiteral("outside/trap.ttf"));
    const QString linkedOut = folder(QStringLiteral("home/linked-out"));
    link(outside, QStringLiteral("home/linked-out/shared"));
    // A configured folder that is itself a pipe.
    const QString pipeFolder = fifo(QStringLiteral("home/.pipe-fonts"));
    // Nothing outside the user's folders is examined: the system's own folders are not theirs to place files in.
    const QString system = folder(QStringLiteral("system-fonts"));
    fifo(QStringLiteral("system-fonts/trap.ttf"));
    const QString missing = m_root.filePath(QStringLiteral("home/missing"));

    const QString fonts = m_root.filePath(QStringLiteral("home/.local/share/fonts"));
    const QString dotFonts = m_root.filePath(QStringLiteral("home/.fonts"));
    EXPECT_EQ(
        fontFoldersWithBlockingFiles({system, fonts, dotFonts, linkedPipe, linkedOut, pipeFolder, missing}, {home}),
        (QStringList{fonts, linkedPipe, linkedOut, pipeFolder}));
    EXPECT_EQ(fontFoldersWithBlockingFiles({deep}, {home}), QStringList{deep});
    EXPECT_TRUE(fontFoldersWithBlockingFiles({fonts}, {m_root.filePath(QStringLiteral("other"))}).isEmpty());
}

TEST_F(FontSearchPathTest, TheConfigurationReadsTheBaseWholeAndNamesEveryFolderButTheLeftOutOnes) {
    const QString text = QString::fromUtf8(
        fontConfigurationWithout(QStringLiteral("/etc/fonts/fonts.conf"),
                                 {QStringLiteral("/usr/share/fonts"), QStringLiteral("/home/a&b/.fonts"),
                                  QStringLiteral("/home/a/.local/share/fonts")},
                                 {QStringLiteral("/home/a/.local/share/fonts")}));
    EXPECT_TRUE(text.contains(QStringLiteral("<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>")));
    EXPECT_LT(text.indexOf(QStringLiteral("<include")), text.indexOf(QStringLiteral("<reset-dirs/>")));
    EXPECT_LT(text.indexOf(QStringLiteral("<reset-dirs/>")), text.indexOf(QStringLiteral("<dir>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<dir>/usr/share/fonts</dir>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<dir>/home/a&amp;b/.fonts</dir>")));
    EXPECT_FALSE(text.contains(QStringLiteral("/home/a/.local/share/fonts")));
}

// The start-up guard with a private home whose data folder holds a pipe among its fonts: fontconfig, set up as the
// program is, no longer names that folder, and still names every other one. The base configuration is the test's
// own, so that what the system's names does not matter.
class FontSearchGuardTest : public FontSearchPathTest {
protected:
    FontSearchGuardTest() {
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "FONTCONFIG_FILE"}) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        }
        qputenv("HOME", QFile::encodeName(folder(QStringLiteral("home"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder(QStringLiteral("home/.config"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder(QStringLiteral("home/.cache"))));
        // The user's own configuration, as the system's names them: a system folder, the data folder's fonts and
        // ~/.fonts.
        QFile base(m_root.filePath(QStringLiteral("base.conf")));
        EXPECT_TRUE(base.open(QIODevice::WriteOnly));
        base.write("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                   "  <dir>" +
                   QFile::encodeName(folder(QStringLiteral("system-fonts"))) +
                   "</dir>\n"
                   "  <dir prefix=\"xdg\">fonts</dir>\n"
                   "  <dir>~/.fonts</dir>\n"
                   "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>\n"
                   "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>\n"
                   "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
                   "  <cachedir>" +
                   QFile::encodeName(folder(QStringLiteral("cache"))) +
                   "</cachedir>\n"
                   "</fontconfig>\n");
        base.close();
        qputenv("FONTCONFIG_FILE", QFile::encodeName(base.fileName()));
        folder(QStringLiteral("data/fonts/family"));
        file(QStringLiteral("data/fonts/family/regular.ttf"));
        folder(QStringLiteral("home/.fonts"));
        file(QStringLiteral("home/.fonts/regular.otf"));
    }
    ~FontSearchGuardTest() override {
        // The guard may have kept fontconfig from the home folder; that setting lives in the library, not the
        // environment.
        FcConfigEnableHome(FcTrue);
        for (const auto &[name, value, wasSet] : m_saved) {
            if (wasSet) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
    }

    // The font folders fontconfig would scan, read from the configuration only.
    static QStringList configuredFolders() {
        QStringList folders;
        FcConfig *config = FcConfigCreate();
        EXPECT_TRUE(FcConfigParseAndLoad(config, nullptr, FcFalse));
        FcStrList *list = FcConfigGetFontDirs(config);
        while (FcChar8 *entry = FcStrListNext(list)) {
            folders.append(QFile::decodeName(reinterpret_cast<const char *>(entry)));
        }
        FcStrListDone(list);
        FcConfigDestroy(config);
        return folders;
    }

    QString configuration() const { return m_root.filePath(QStringLiteral("run/sorvel.fonts.conf")); }
    QString cache() const { return m_root.filePath(QStringLiteral("run/sorvel.font-cache")); }
    QString writtenConfiguration() const {
        QFile written(configuration());
        return written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QString();
    }

    struct SavedVariable {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QList<SavedVariable> m_saved;
    sorvel::testing::RecordingLog m_log;
};

TEST_F(FontSearchGuardTest, APipeAmongTheUserFontsLeavesOnlyItsFolderOutAndIsLogged) {
    folder(QStringLiteral("run"));
    const QString userFonts = m_root.filePath(QStringLiteral("data/fonts"));
    const QString dotFonts = m_root.filePath(QStringLiteral("home/.fonts"));
    const QString base = qEnvironmentVariable("FONTCONFIG_FILE");
    const QStringList before = configuredFolders();
    // The base's xdg entry also brings in the desktop's other data folders.
    ASSERT_TRUE(before.contains(userFonts));
    ASSERT_TRUE(before.contains(dotFonts));

    // Nothing to fear: nothing is written and fontconfig is left as it was.
    EXPECT_TRUE(keepBlockingFilesFromFontSearch(configuration(), cache(), m_log.channel()).isEmpty());
    EXPECT_FALSE(QFile::exists(configuration()));
    EXPECT_EQ(qEnvironmentVariable("FONTCONFIG_FILE"), base);
    EXPECT_TRUE(m_log.sink->entries().isEmpty());

    fifo(QStringLiteral("data/fonts/family/trap.ttf"));
    EXPECT_EQ(keepBlockingFilesFromFontSearch(configuration(), cache(), m_log.channel()), QStringList{userFonts});
    EXPECT_TRUE(FcConfigEnableHome(FcTrue)) << "fontconfig still reads the user's settings and caches";
    EXPECT_EQ(qEnvironmentVariable("FONTCONFIG_FILE"), configuration());
    QStringList expected = before;
    expected.removeAll(userFonts);
    EXPECT_EQ(configuredFolders(), expected)
        << "every other folder, the user's own ~/.fonts among them, is still scanned";
    // The rest of the user's configuration is read as before.
    EXPECT_TRUE(QString::fromUtf8([&] {
                    QFile written(configuration());
                    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
                }())
                    .contains(base));
    ASSERT_EQ(m_log.sink->messages(LogLevel::warning).size(), 1);
    EXPECT_TRUE(m_log.sink->messages(LogLevel::warning).first().contains(userFonts));
}

// Without a configuration of its own, the program keeps fontconfig from the home folder rather than let it wait.
TEST_F(FontSearchGuardTest, AConfigurationThatCannotBeWrittenKeepsFontconfigFromTheHomeFolder) {
    fifo(QStringLiteral("data/fonts/trap.ttf"));
    const QString base = qEnvironmentVariable("FONTCONFIG_FILE");
    EXPECT_EQ(keepBlockingFilesFromFontSearch(configuration(), cache(), m_log.channel()),
              QStringList{m_root.filePath(QStringLiteral("data/fonts"))});
    EXPECT_EQ(qEnvironmentVariable("FONTCONFIG_FILE"), base);
    EXPECT_FALSE(FcConfigEnableHome(FcTrue)) << "fontconfig was kept from the home folder";
    EXPECT_EQ(m_log.sink->messages(LogLevel::error).size(), 1);
}

// Fontconfig parses the user's settings and opens the cache files of every font folder with a blocking open too: a
// pipe there (or a link to one) keeps fontconfig from the whole home folder, and the written configuration gives
// back the user's fonts, a cache of the program's own and, when they are sound, the user's settings.
TEST_F(FontSearchGuardTest, APipeAmongTheUserSettingsOrCachesKeepsFontconfigFromThem) {
    const QString outsidePipe = m_root.filePath(QStringLiteral("pipe-outside"));
    ASSERT_TRUE(testing_support::makePipe(outsidePipe));
    struct Case {
        const char *path;
        bool link;
        bool settings;
    };
    for (const Case &trap :
         {Case{"home/.config/fontconfig/fonts.conf", false, true},
          Case{"home/.config/fontconfig/conf.d/50-trap.conf", true, true}, Case{"home/.fonts.conf", false, true},
          Case{"home/.cache/fontconfig/0123456789abcdef0123456789abcdef-le64.cache-8", false, false},
          Case{"home/.fontconfig/trap.cache-8", true, false}}) {
        SCOPED_TRACE(trap.path);
        folder(QStringLiteral("run"));
        folder(QFileInfo(QString::fromLatin1(trap.path)).path());
        const QString path = m_root.filePath(QString::fromLatin1(trap.path));
        if (trap.link) {
            link(outsidePipe, QString::fromLatin1(trap.path));
        } else {
            fifo(QString::fromLatin1(trap.path));
        }

        EXPECT_EQ(keepBlockingFilesFromFontSearch(configuration(), cache(), m_log.channel()), QStringList{path});
        EXPECT_EQ(qEnvironmentVariable("FONTCONFIG_FILE"), configuration());
        // Parsed while fontconfig is still kept from the home folder, as the program will parse it.
        const QStringList folders = configuredFolders();
        EXPECT_TRUE(folders.contains(m_root.filePath(QStringLiteral("data/fonts"))));
        EXPECT_TRUE(folders.contains(m_root.filePath(QStringLiteral("home/.fonts"))));
        const QString text = writtenConfiguration();
        EXPECT_TRUE(text.contains(QStringLiteral("<cachedir>") + cache() + QStringLiteral("</cachedir>")));
        EXPECT_NE(text.contains(m_root.filePath(QStringLiteral("home/.config/fontconfig/conf.d"))), trap.settings)
            << "the user's settings are read when only the cache is unsound";
        EXPECT_FALSE(FcConfigEnableHome(FcTrue)) << "fontconfig was kept from the home folder";
        EXPECT_FALSE(m_log.sink->messages(LogLevel::warning).isEmpty());

        ASSERT_TRUE(QFile::remove(path));
        QFile::remove(configuration());
        qputenv("FONTCONFIG_FILE", QFile::encodeName(m_root.filePath(QStringLiteral("base.conf"))));
    }
}

} // namespace
} // namespace sorvel::shell
