/*
 * Tests that app names which lost characters in an earlier save are taken again from their desktop
 * entries, while names that differ for another reason stay as they are. The first test calls
 * refreshedDesktopEntryNames directly with one stored app per row and a lookup that answers from
 * the same row. The second runs the whole path: a desktop entry file and a settings file on disk,
 * a catalog and a store built on them, the refresh, the delayed save, and a comparison of the
 * saved text. There the refresh has to come after the store is built and before the scheduler runs
 * the save.
 */
#include "sorvel/infrastructure/desktop_entry_names.h"

#include "desktopentries/desktop_entry_catalog.h"
#include "foundation/manual_scheduler.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/testing/recording_log_sink.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace sorvel;

namespace {

QString text(const char16_t *value) {
    return QString::fromUtf16(value);
}

struct Case {
    const char *name;
    // The entry's Name as its file writes it; null: no entry has the id.
    const char16_t *written;
    // The name in the app list before the refresh, and below it the name expected afterwards.
    // Where the two are equal, the refresh must leave the app alone.
    const char16_t *stored;
    const char16_t *shown;
};

} // namespace

TEST(DesktopEntryNames, NamesDamagedByEarlierVersionsAreReadAgainAndNoOtherName) {
    // The stored name is replaced where it equals the written one with characters lost: "TwoLines
    // App" against "Two\nLines App" becomes "Two Lines App", with the line break turned into a
    // space. "My Files" cannot come from the written name that way, so it stays.
    const Case cases[] = {
        {"Persian without its non-joiner", u"مدیر پرونده\u200Cهای تونار", u"مدیر پروندههای تونار",
         u"مدیر پرونده\u200Cهای تونار"},
        {"Telugu conjunct undone", u"\u0C2A\u0C4D\u200C\u0C30\u0C3F\u0C02\u0C1F\u0C30\u0C4D",
         u"\u0C2A\u0C4D\u0C30\u0C3F\u0C02\u0C1F\u0C30\u0C4D", u"\u0C2A\u0C4D\u200C\u0C30\u0C3F\u0C02\u0C1F\u0C30\u0C4D"},
        {"Malayalam chillu", u"ഫയല്\u200D മാനേജര്\u200D", u"ഫയല് മാനേജര്", u"ഫയല്\u200D മാനേജര്\u200D"},
        {"Devanagari half-form", u"क\u094D\u200Dष", u"क\u094Dष", u"क\u094D\u200Dष"},
        {"emoji fallen apart", u"\U0001F468\u200D\U0001F4BB Code", u"\U0001F468\U0001F4BB Code",
         u"\U0001F468\u200D\U0001F4BB Code"},
        {"Hebrew without its mark", u"עורך \u200EPDF", u"עורך PDF", u"עורך \u200EPDF"},
        {"words joined by a dropped line break", u"Two\nLines App", u"TwoLines App", u"Two Lines App"},
        {"an override was dropped then as now", u"Files\u202Elevros.", u"Fileslevros.", u"Fileslevros."},
        {"the name the user typed", u"مدیر پرونده\u200Cهای تونار", u"My Files", u"My Files"},
        {"the entry's earlier name", u"مدیر پرونده\u200Cهای تونار", u"Files", u"Files"},
        {"already right", u"مدیر پرونده\u200Cهای تونار", u"مدیر پرونده\u200Cهای تونار",
         u"مدیر پرونده\u200Cهای تونار"},
        {"no entry any more", nullptr, u"مدیر پروندههای تونار", u"مدیر پروندههای تونار"},
    };
    for (const auto &c : cases) {
        const AppInfo stored{QStringLiteral("org.example.App"), text(c.stored), false, RequiredModifierKeys::none()};
        // The lookup ignores the id it is given, since the list holds a single app. A null written
        // name becomes nullopt, which is how a caller says that no entry has the id.
        const auto refreshed = refreshedDesktopEntryNames({stored}, [&c](const QString &) -> std::optional<QString> {
            return c.written ? std::optional(text(c.written)) : std::nullopt;
        });
        ASSERT_EQ(refreshed.size(), 1) << c.name;
        // The expected app copies everything but the name from the stored one, so a refresh that
        // also changed the enabled flag or the modifier keys would fail here.
        EXPECT_TRUE(refreshed.first().isIdenticalTo(
            AppInfo{stored.bundleIdentifier, text(c.shown), stored.isEnabled, stored.requiredModifierKeys}))
            << c.name;
    }
}

// The settings file an earlier version wrote for a Persian desktop: the seeded file manager's name lost its
// non-joiner, and the user renamed nothing. The entry is installed as that desktop has it.
TEST(DesktopEntryNames, TheStoreReadsTheNamesOfAnEarlierVersionsFileAgainAndSavesThemInTheSameForm) {
    QTemporaryDir root;
    const QString entryFile = root.filePath(QStringLiteral("data/applications/org.gnome.Nautilus.desktop"));
    // QFile creates a file but not its parent folders, so the path has to exist before the entry
    // is opened for writing.
    QDir().mkpath(QFileInfo(entryFile).absolutePath());
    {
        // The inner scope closes the file, and so flushes it, before the catalog is built on that
        // folder.
        QFile out(entryFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Files\nName[fa]=مدیر پرونده\u200Cهای "
                                 "تونار\nExec=nautilus\n")
                      .toUtf8());
    }
    // With the locale fa_IR.UTF-8 the key Name[fa] wins over the plain Name, so the entry's name
    // is the Persian one and not "Files".
    const desktopentries::DesktopEntryCatalog catalog({root.filePath(QStringLiteral("data")), {}},
                                                      QStringLiteral("fa_IR.UTF-8"));

    const QString settingsFile = root.filePath(QStringLiteral("settings.ini"));
    // Two apps with different fates: the first name is the entry's without its non-joiner, the
    // second was chosen by the user and has no entry in the data folder. The second app's false
    // and 2 differ from the first app's values, so mixing them up would show in the saved text.
    const QByteArray earlierJson =
        QStringLiteral(R"([{"bundleIdentifier":"org.gnome.Nautilus","displayName":"مدیر پروندههای تونار",)"
                       R"("isEnabled":true,"requiredModifierKeys":0},)"
                       R"({"bundleIdentifier":"org.kde.kate","displayName":"ویرایشگر من","isEnabled":false,)"
                       R"("requiredModifierKeys":2}])")
            .toUtf8();
    {
        // This settings object lives only in the inner scope and is synced to disk, so the store
        // below starts from the file and not from values still held in memory.
        auto earlier = SettingsUserDefaults::iniFile(settingsFile);
        earlier->set(DefaultsKeys::Stores::registeredApps, std::optional(earlierJson));
        // Marks the default apps as already seeded. The saved list is compared as a whole at the
        // end, so an app added by ensureDefaultApps would break the test.
        earlier->set(DefaultsKeys::Stores::didSeedDefaultApps, true);
        ASSERT_TRUE(earlier->sync());
    }

    foundation::ManualScheduler clock;
    sorvel::testing::RecordingLog log;
    // Declared before the store that is given it, so it is destroyed after the store.
    auto defaults = SettingsUserDefaults::iniFile(settingsFile);
    const auto strings = std::make_shared<sorvel::testing::TableStringLookup>();
    const auto gestures = std::make_shared<GesturesStore>(std::make_shared<sorvel::testing::InMemoryGesturePersistence>(),
                                                          clock, 0ms, LogChannel::disabled(), strings);
    RegisteredAppsStore store(std::make_shared<DefaultsRegisteredAppsPersistence>(*defaults), gestures, *defaults,
                              clock, 0ms, log.channel(), strings);
    // For org.kde.kate the catalog has no entry, so the lookup returns nullopt and the user's name
    // survives.
    store.refreshDesktopEntryNames([&catalog](const QString &id) -> std::optional<QString> {
        const auto entry = catalog.entry(id);
        return entry ? std::optional(entry->writtenName) : std::nullopt;
    });
    store.ensureDefaultApps();

    const QString fixed = text(u"مدیر پرونده\u200Cهای تونار");
    EXPECT_EQ(store.app(QStringLiteral("org.gnome.Nautilus"))->displayName, fixed);
    EXPECT_EQ(store.app(QStringLiteral("org.kde.kate"))->displayName, QStringLiteral("ویرایشگر من"));
    EXPECT_TRUE(log.sink->messages(LogLevel::notice)
                    .contains(QStringLiteral("Read the names of 1 apps again from their desktop entries")));
    // Even with a delay of 0 ms the save waits for the scheduler, so the file is not read back
    // until the pending work has run.
    clock.runPending();
    EXPECT_FALSE(store.hasPendingSave());

    // Saved in the form the earlier version wrote: only the name's bytes changed.
    const auto saved = SettingsUserDefaults::iniFile(settingsFile)->get(DefaultsKeys::Stores::registeredApps);
    ASSERT_TRUE(saved);
    // The expected text is the old JSON with just the damaged name replaced, so key order, spacing
    // and the other app's values are compared too.
    EXPECT_EQ(QString::fromUtf8(*saved),
              QString::fromUtf8(earlierJson).replace(QStringLiteral("مدیر پروندههای تونار"), fixed));
}
