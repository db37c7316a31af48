#include "desktopentries/desktop_entry_catalog_refresher.h"

#include "foundation/manual_scheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

using namespace desktopentries;
using namespace std::chrono_literals;

namespace {

// The folders watched and a way to say that one changed.
struct FakeFolderWatching final : FolderWatching {
    struct State {
        QStringList folders;
        std::function<void()> changed;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    void watch(const QStringList &folders, std::function<void()> changed) override {
        state->folders = folders;
        state->changed = std::move(changed);
    }
};

// Holds the background work until the test lets it run, as another thread would.
struct HeldBackground {
    QList<std::pair<std::function<void()>, std::function<void()>>> held;
    BackgroundRun run() {
        return [this](std::function<void()> work, std::function<void()> done) {
            held.append({std::move(work), std::move(done)});
        };
    }
    void finishAll() {
        while (!held.isEmpty()) {
            auto [work, done] = held.takeFirst();
            work();
            done();
        }
    }
};

struct CatalogRefresherTest : ::testing::Test {
    QTemporaryDir root;
    foundation::ManualScheduler scheduler;
    HeldBackground background;
    std::shared_ptr<FakeFolderWatching::State> watched;
    std::unique_ptr<DesktopEntryCatalog> catalog;
    std::unique_ptr<DesktopEntryCatalogRefresher> refresher;
    int changes = 0;
    foundation::ObservationToken observation;

    void install(const QString &relative, const char *name) {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=run\n");
    }

    XdgDataDirectories directories() const {
        return {root.filePath(QStringLiteral("home")), {root.filePath(QStringLiteral("system"))}};
    }

    void SetUp() override {
        install(QStringLiteral("system/applications/editor.desktop"), "Editor");
        catalog = std::make_unique<DesktopEntryCatalog>(directories(), QStringLiteral("C"), QStringList{});
        auto watching = std::make_unique<FakeFolderWatching>();
        watched = watching->state;
        refresher = std::make_unique<DesktopEntryCatalogRefresher>(*catalog, scheduler, std::move(watching),
                                                                   background.run(), 500ms);
        observation = refresher->observeChanges([this] { ++changes; });
        background.finishAll();
    }
};

} // namespace

TEST_F(CatalogRefresherTest, AnApplicationInstalledOrRemovedMeanwhileIsSeenOnceTheFoldersAreQuiet) {
    // The user's folder does not exist yet: the folder above it is watched, so that its making is seen.
    EXPECT_EQ(watched->folders, (QStringList{root.path(), root.filePath(QStringLiteral("system/applications"))}));
    EXPECT_EQ(changes, 0) << "nothing changed since the catalogue was read";

    install(QStringLiteral("home/applications/fresh.desktop"), "Fresh");
    watched->changed();
    scheduler.advance(400ms);
    watched->changed();
    scheduler.advance(400ms);
    EXPECT_TRUE(background.held.isEmpty()) << "a burst of changes is followed once it is over";
    scheduler.advance(100ms);
    ASSERT_EQ(background.held.size(), 1);
    EXPECT_FALSE(catalog->entry(QStringLiteral("fresh"))) << "read away from the GUI thread, then swapped in";
    background.finishAll();
    ASSERT_TRUE(catalog->entry(QStringLiteral("fresh")));
    EXPECT_EQ(catalog->entry(QStringLiteral("fresh"))->name, u"Fresh");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(watched->folders.contains(root.filePath(QStringLiteral("home/applications"))));

    ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("system/applications/editor.desktop"))));
    watched->changed();
    scheduler.advance(500ms);
    background.finishAll();
    EXPECT_FALSE(catalog->entry(QStringLiteral("editor")));
    EXPECT_EQ(changes, 2);
}

TEST_F(CatalogRefresherTest, RefreshIfChangedReadsOnlyAfterAChangeAndOnceMoreForACallWhileReading) {
    refresher->refreshIfChanged();
    background.finishAll();
    EXPECT_EQ(changes, 0) << "the folders did not change";

    // Installed within the folder time's step of the first reading: the folder's time stays as it was.
    const std::filesystem::path folder = root.filePath(QStringLiteral("system/applications")).toStdString();
    const auto folderTime = std::filesystem::last_write_time(folder);
    install(QStringLiteral("system/applications/first.desktop"), "First");
    std::filesystem::last_write_time(folder, folderTime);
    refresher->refreshIfChanged();
    EXPECT_TRUE(refresher->isReading());
    ASSERT_EQ(background.held.size(), 1);
    auto [work, done] = background.held.takeFirst();
    work();
    // Installed while the first reading was under way, after it had read the folders.
    install(QStringLiteral("system/applications/kde/second.desktop"), "Second");
    refresher->refreshIfChanged();
    EXPECT_TRUE(background.held.isEmpty()) << "one reading at a time";
    done();
    EXPECT_TRUE(catalog->entry(QStringLiteral("first")));
    EXPECT_FALSE(catalog->entry(QStringLiteral("kde-second")));
    ASSERT_EQ(background.held.size(), 1) << "the call made meanwhile reads once more";
    background.finishAll();
    EXPECT_TRUE(catalog->entry(QStringLiteral("kde-second")));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(refresher->isReading());
}

TEST_F(CatalogRefresherTest, AReadingThatEndsAfterTheRefresherIsGoneTouchesNothing) {
    install(QStringLiteral("system/applications/late.desktop"), "Late");
    refresher->refreshIfChanged();
    refresher.reset();
    background.finishAll();
    EXPECT_FALSE(catalog->entry(QStringLiteral("late")));
}

// The workspace reads the catalogue again itself when a window names an application it does not know; whoever
// follows the catalogue must hear of that too, at the refresher's next reading.
TEST_F(CatalogRefresherTest, AReadingByTheHolderItselfIsToldAtTheNextReading) {
    install(QStringLiteral("system/applications/fresh.desktop"), "Fresh");
    ASSERT_TRUE(catalog->reloadIfChanged());
    ASSERT_TRUE(catalog->entry(QStringLiteral("fresh")));
    EXPECT_EQ(changes, 0);

    watched->changed();
    scheduler.advance(500ms);
    background.finishAll();
    EXPECT_EQ(changes, 1);

    refresher->refreshIfChanged();
    background.finishAll();
    EXPECT_EQ(changes, 1) << "told once";
}

// An editor saving an entry, or a package manager updating one, may write over the file where it is: the folder's
// time does not move, the entry's does.
TEST_F(CatalogRefresherTest, AnEntryWrittenOverInPlaceIsReadAgain) {
    const std::filesystem::path folder = root.filePath(QStringLiteral("system/applications")).toStdString();
    const std::filesystem::path entry = folder / "editor.desktop";
    // Written long ago, so that the times read are trusted.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - 1h;
    std::filesystem::last_write_time(entry, longAgo);
    std::filesystem::last_write_time(folder, longAgo);
    refresher->refreshIfChanged();
    background.finishAll();
    ASSERT_EQ(changes, 0);

    install(QStringLiteral("system/applications/editor.desktop"), "Renamed Editor");
    std::filesystem::last_write_time(entry, longAgo + 30min);
    std::filesystem::last_write_time(folder, longAgo);
    refresher->refreshIfChanged();
    background.finishAll();
    ASSERT_TRUE(catalog->entry(QStringLiteral("editor")));
    EXPECT_EQ(catalog->entry(QStringLiteral("editor"))->name, u"Renamed Editor");
    EXPECT_EQ(changes, 1);
}

// The live watch tells of an entry written over in place, as it does of one added.
TEST(FileSystemFolderWatching, TellsOfAnEntryWrittenOverInPlace) {
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("editor.desktop"));
    const auto write = [&path](const char *name) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=run\n");
    };
    write("Editor");
    auto watching = makeFileSystemFolderWatching();
    int told = 0;
    watching->watch({root.path()}, [&told] { ++told; });

    write("Renamed Editor");
    // inotify reports through the event loop; the deadline only ends a test whose event never comes.
    QDeadlineTimer deadline(10s);
    while (told == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    EXPECT_GT(told, 0);
}
