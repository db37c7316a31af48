/*
 * Runs the catalogue against real files in a temporary tree with one user folder and two system
 * folders. The constructor reads the entries, so a test writes its starting files first; what it
 * writes afterwards shows how reloadIfChanged and installedEntry treat later changes. entry()
 * answers from what was last read, while installedEntry() is expected to follow the disk. The
 * remaining tests cover a single entry file and the data directories taken from the environment.
 */
#include "desktopentries/desktop_entry_catalog.h"

#include "testing/named_pipe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <sys/stat.h>

using namespace desktopentries;

namespace {

// Each test gets its own temporary root, removed with the fixture, so no entries carry over
// between tests.
class CatalogFixture : public ::testing::Test {
protected:
    // Creates missing parent folders and replaces an existing file. The file is closed on return,
    // so a catalogue built next sees the whole content. A failed ASSERT leaves only this helper,
    // not the test that called it.
    void write(const QString &relativePath, const QByteArray &content) {
        const QString path = m_root.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The extra text lands at the end of the only group, so it must be complete key lines such as
    // "StartupWMClass=Edited\n".
    static QByteArray app(const char *name, const char *extra = "") {
        return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + name + "\n" + extra;
    }
    // Order matters: home goes before sys1, and sys1 before sys2. None of the three exists until a
    // test writes into it.
    XdgDataDirectories directories() const {
        return {m_root.filePath(QStringLiteral("home")),
                {m_root.filePath(QStringLiteral("sys1")), m_root.filePath(QStringLiteral("sys2"))}};
    }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(CatalogFixture, UserEntriesWinAndHiddenOnesDeleteTheId) {
    write(QStringLiteral("home/applications/editor.desktop"), app("My Editor"));
    write(QStringLiteral("sys1/applications/editor.desktop"), app("System Editor"));
    write(QStringLiteral("sys1/applications/removed.desktop"), app("Removed"));
    // This entry has neither Name nor Exec; Hidden alone must be enough to remove the id, system
    // copy included.
    write(QStringLiteral("home/applications/removed.desktop"), "[Desktop Entry]\nHidden=true\n");
    write(QStringLiteral("sys2/applications/kde/viewer.desktop"), app("Viewer"));

    const DesktopEntryCatalog catalog(directories(), QStringLiteral("C"));
    EXPECT_EQ(catalog.entry(QStringLiteral("editor"))->name, u"My Editor");
    EXPECT_FALSE(catalog.entry(QStringLiteral("removed")));
    // The sub-folder becomes part of the id: kde/viewer.desktop is known as "kde-viewer".
    const auto viewer = catalog.entry(QStringLiteral("kde-viewer"));
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->filePath, m_root.filePath(QStringLiteral("sys2/applications/kde/viewer.desktop")));
    EXPECT_EQ(catalog.entryForFile(viewer->filePath)->id, u"kde-viewer");
    // A copy overruled by the user's file cannot be reached by its path either.
    EXPECT_FALSE(catalog.entryForFile(m_root.filePath(QStringLiteral("sys1/applications/editor.desktop"))));

    QStringList ids;
    for (const auto &entry : catalog.entries()) {
        ids << entry.id;
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("editor"), QStringLiteral("kde-viewer")}));
}

// An unreadable user copy does not claim its id the way a Hidden one does, so the search goes on
// to sys1. The broken file is still reported once.
TEST_F(CatalogFixture, BrokenFilesAreListedAsProblemsAndDoNotHideReadableCopies) {
    write(QStringLiteral("home/applications/broken.desktop"), "not an entry");
    write(QStringLiteral("home/applications/good.desktop"), app("Good"));
    write(QStringLiteral("sys1/applications/broken.desktop"), app("System Copy"));
    const DesktopEntryCatalog catalog(directories(), QStringLiteral("C"));
    EXPECT_TRUE(catalog.entry(QStringLiteral("good")));
    EXPECT_EQ(catalog.entry(QStringLiteral("broken"))->name, u"System Copy");
    ASSERT_EQ(catalog.problems().size(), 1);
    EXPECT_TRUE(catalog.problems().first().filePath.endsWith(u"broken.desktop"));
}

// Anyone's pipe in an applications folder would otherwise block the first read of the catalogue for ever.
TEST_F(CatalogFixture, PipesAndLinksToPipesAreProblemsNotEntries) {
    write(QStringLiteral("home/applications/good.desktop"), app("Good"));
    const QString pipe = m_root.filePath(QStringLiteral("home/applications/pipe.desktop"));
    ASSERT_TRUE(testing_support::makePipe(pipe));
    // The link's own name looks like an ordinary entry; only following it shows the pipe behind
    // it.
    ASSERT_TRUE(QFile::link(pipe, m_root.filePath(QStringLiteral("home/applications/linked.desktop"))));
    // A file called just ".desktop" names no application.
    write(QStringLiteral("sys1/applications/.desktop"), app("Nameless"));

    const DesktopEntryCatalog catalog(directories(), QStringLiteral("C"));
    EXPECT_TRUE(catalog.entry(QStringLiteral("good")));
    EXPECT_FALSE(catalog.entry(QStringLiteral("pipe")));
    EXPECT_FALSE(catalog.entry(QStringLiteral("linked")));
    // Cutting the suffix from ".desktop" would leave an empty id, so that is the id asked for
    // here.
    EXPECT_FALSE(catalog.entry(QString()));
    EXPECT_EQ(catalog.entries().size(), 1);
}

// Calls the file reader directly, without a catalogue, so that the reason for the refusal can be
// checked too. The content is otherwise a complete entry, which leaves the file name as the only
// cause.
TEST(DesktopEntryFile, AFileCalledOnlyDotDesktopIsRefused) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral(".desktop")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Nameless\nExec=true\n");
    file.close();
    const auto result = readDesktopEntryFile(file.fileName(), QStringLiteral("C"));
    ASSERT_TRUE(std::holds_alternative<DesktopEntryError>(result));
    EXPECT_TRUE(std::get<DesktopEntryError>(result).description.contains(u"no application id"));
}

TEST_F(CatalogFixture, ReloadsWhenAFolderChanged) {
    write(QStringLiteral("sys1/applications/early.desktop"), app("Early"));
    DesktopEntryCatalog catalog(directories(), QStringLiteral("C"));
    // The folder was written just before the catalogue read it, yet nothing is new: a recent write
    // alone must not be reported as a change.
    EXPECT_FALSE(catalog.reloadIfChanged());

    // The user's folder appears with its first entry.
    write(QStringLiteral("home/applications/late.desktop"), app("Late"));
    EXPECT_TRUE(catalog.reloadIfChanged());
    EXPECT_TRUE(catalog.entry(QStringLiteral("late")));
    // The reload before this took in the new folder, so asking again reports nothing.
    EXPECT_FALSE(catalog.reloadIfChanged());
}

// A folder's time moves in steps, so an entry added within the step of the last reading leaves it as it was. A
// folder changed that shortly before the reading is read again; one changed long before is trusted.
TEST_F(CatalogFixture, AnEntryAddedUnderTheSameFolderTimeIsSeenWhenTheFolderHadJustChanged) {
    struct Case {
        const char *folderChanged;
        std::chrono::seconds before;
        bool readAgain;
    };
    const Case cases[] = {{"just before the reading", std::chrono::seconds(0), true},
                          {"an hour before the reading", std::chrono::hours(1), false}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.folderChanged);
        // The age in seconds names the tree, "0/home" and "3600/home", so the two rows never share
        // a folder.
        const QString home = QStringLiteral("%1/home").arg(QString::number(row.before.count()));
        write(home + QStringLiteral("/applications/early.desktop"), app("Early"));
        const std::filesystem::path applications =
            m_root.filePath(home + QStringLiteral("/applications")).toStdString();
        const auto folderTime = std::filesystem::last_write_time(applications) - row.before;
        // Set before the catalogue is built, so that its first reading already meets a folder of
        // the intended age.
        std::filesystem::last_write_time(applications, folderTime);
        DesktopEntryCatalog catalog(XdgDataDirectories{m_root.filePath(home), {}}, QStringLiteral("C"));

        write(home + QStringLiteral("/applications/late.desktop"), app("Late"));
        // Adding the file moved the folder's time; putting it back leaves the new entry as the
        // only difference.
        std::filesystem::last_write_time(applications, folderTime);
        // In the hour-old row the late entry stays unseen. That is the accepted price of not
        // reading old folders again.
        EXPECT_EQ(catalog.reloadIfChanged(), row.readAgain);
        EXPECT_EQ(catalog.entry(QStringLiteral("late")).has_value(), row.readAgain);
    }
}

TEST(XdgDataDirectories, FollowsTheEnvironmentAndItsDefaults) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
    // With only HOME set, the user folder falls below it and the system list takes its two
    // defaults.
    EXPECT_EQ(XdgDataDirectories::fromEnvironment(environment),
              (XdgDataDirectories{QStringLiteral("/home/u/.local/share"),
                                  {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}}));

    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/data/home/"));
    // Holds a relative folder, an empty part and a repeated folder, of which one /opt/share
    // remains. The trailing slash of the home value above is cleaned away as well.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("relative/dir::/opt/share:/opt/share"));
    EXPECT_EQ(XdgDataDirectories::fromEnvironment(environment),
              (XdgDataDirectories{QStringLiteral("/data/home"), {QStringLiteral("/opt/share")}}));
}

// TryExec names the program that must be there for the entry to count as installed; a copy of the id further down
// stands in for one whose program is gone.
TEST_F(CatalogFixture, AnEntryWhoseTryExecProgramIsMissingIsNotInstalled) {
    write(QStringLiteral("bin/present"), "#!/bin/sh\n");
    // The execute bit is what sets this file apart from bin/plain, which exists but must not count
    // as a program.
    QFile::setPermissions(m_root.filePath(QStringLiteral("bin/present")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(QStringLiteral("bin/plain"), "");
    // The first folder is never created, so a name is found only if the search carries on past it.
    const QStringList searchPath{m_root.filePath(QStringLiteral("nowhere")), m_root.filePath(QStringLiteral("bin"))};
    struct Case {
        const char *name;
        QString tryExec;
        bool installed;
    };
    const Case cases[] = {
        {"no TryExec", QString(), true},
        {"a name on the search path", QStringLiteral("present"), true},
        {"a name not on it", QStringLiteral("nautilus"), false},
        {"an absolute executable file", m_root.filePath(QStringLiteral("bin/present")), true},
        {"an absolute path to nothing", m_root.filePath(QStringLiteral("bin/nautilus")), false},
        {"a file that may not be run", m_root.filePath(QStringLiteral("bin/plain")), false},
        {"a folder", m_root.filePath(QStringLiteral("bin")), false},
    };
    // Every row overwrites the same entry and builds a new catalogue, so a result cannot come from
    // the row before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("home/applications/files.desktop"),
              app("Files", c.tryExec.isEmpty() ? "" : qPrintable(QStringLiteral("TryExec=") + c.tryExec)));
        const DesktopEntryCatalog catalog(directories(), QStringLiteral("C"), searchPath);
        EXPECT_EQ(catalog.entry(QStringLiteral("files")).has_value(), c.installed);
        EXPECT_EQ(catalog.entries().size(), c.installed ? 1 : 0);
        EXPECT_EQ(catalog.installedEntry(QStringLiteral("files")).has_value(), c.installed);
    }

    // The user's copy still has the TryExec of the last row, a folder, and so does not count as
    // installed. The system copy has no TryExec and takes its place.
    write(QStringLiteral("sys2/applications/files.desktop"), app("System Files"));
    const DesktopEntryCatalog catalog(directories(), QStringLiteral("C"), searchPath);
    ASSERT_TRUE(catalog.entry(QStringLiteral("files")));
    EXPECT_EQ(catalog.entry(QStringLiteral("files"))->name, u"System Files");
    EXPECT_TRUE(catalog.problems().isEmpty()) << "a missing program is no fault of the file";
}

// An entry added or removed since the catalogue was read is found without reading every entry again; an id from
// outside never leaves the applications folders.
TEST_F(CatalogFixture, InstalledEntryFollowsTheFoldersAsTheyAreNow) {
    write(QStringLiteral("sys1/applications/kept.desktop"), app("Kept"));
    // Everything written below comes after this reading, so the catalogue knows only "kept".
    const DesktopEntryCatalog catalog(directories(), QStringLiteral("C"), {});
    write(QStringLiteral("sys2/applications/fresh.desktop"), app("Fresh"));
    write(QStringLiteral("home/applications/hidden.desktop"), "[Desktop Entry]\nHidden=true\n");
    write(QStringLiteral("sys1/applications/hidden.desktop"), app("Hidden"));
    // Lies beside the applications folder, exactly where "../escape" would lead if the id were
    // joined to the path unchecked.
    write(QStringLiteral("sys1/escape.desktop"), app("Escape"));

    const auto fresh = catalog.installedEntry(QStringLiteral("fresh"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->id, u"fresh");
    EXPECT_EQ(fresh->name, u"Fresh");
    EXPECT_FALSE(catalog.installedEntry(QStringLiteral("hidden")));
    for (const auto &id : {QStringLiteral("../escape"), QStringLiteral(".."), QString()}) {
        EXPECT_FALSE(catalog.installedEntry(id)) << id.toStdString();
    }

    ASSERT_TRUE(QFile::remove(m_root.filePath(QStringLiteral("sys1/applications/kept.desktop"))));
    EXPECT_TRUE(catalog.entry(QStringLiteral("kept"))) << "the catalogue itself is as it was read";
    // The two calls disagree on purpose: the catalogue still lists the entry, but its file is
    // gone.
    EXPECT_FALSE(catalog.installedEntry(QStringLiteral("kept")));
}

// An application is launched as its entry is at that moment, not as the catalogue read it: an edit counts at once,
// and a user's Hidden copy of a system entry removes the application even before the catalogue is read again.
TEST_F(CatalogFixture, InstalledEntryIsReadAgainWhenEditedOrHiddenByANewerCopy) {
    write(QStringLiteral("sys1/applications/editor.desktop"), app("Editor"));
    write(QStringLiteral("sys1/applications/player.desktop"), app("Player"));
    write(QStringLiteral("sys2/applications/kde/viewer.desktop"), app("Viewer"));
    const DesktopEntryCatalog catalog(directories(), QStringLiteral("C"), {});
    // Makes sure the sub-folder entry was known beforehand, since the later lookup depends on the
    // place recorded for it.
    ASSERT_TRUE(catalog.entry(QStringLiteral("kde-viewer")));

    write(QStringLiteral("sys1/applications/editor.desktop"), app("Editor", "StartupWMClass=Edited\n"));
    write(QStringLiteral("sys2/applications/kde/viewer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer --edited\n");
    // Player had no user copy when the catalogue was read, so the lookup has to check folders of
    // higher precedence, not just the recorded file.
    write(QStringLiteral("home/applications/player.desktop"), "[Desktop Entry]\nHidden=true\n");

    const auto editor = catalog.installedEntry(QStringLiteral("editor"));
    ASSERT_TRUE(editor);
    // The name is the same before and after the edit, so this added key is what proves the file
    // was read again.
    EXPECT_EQ(editor->startupWMClass, u"Edited");
    const auto viewer = catalog.installedEntry(QStringLiteral("kde-viewer"));
    ASSERT_TRUE(viewer) << "found where the catalogue read it, below a sub-folder";
    EXPECT_EQ(viewer->id, u"kde-viewer");
    EXPECT_EQ(viewer->exec, u"viewer --edited");
    EXPECT_FALSE(catalog.installedEntry(QStringLiteral("player")));
    EXPECT_TRUE(catalog.entry(QStringLiteral("player"))) << "the catalogue itself is as it was read";

    // A broken newer copy hides nothing: the entry below still stands.
    write(QStringLiteral("home/applications/editor.desktop"), "not an entry");
    ASSERT_TRUE(catalog.installedEntry(QStringLiteral("editor")));
    // The path shows which copy answered: the system one, not the unreadable file in the user's
    // folder.
    EXPECT_EQ(catalog.installedEntry(QStringLiteral("editor"))->filePath,
              m_root.filePath(QStringLiteral("sys1/applications/editor.desktop")));
}
