#include "sorvel/infrastructure/desktop_application_defaults.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace sorvel;

namespace {

// A desktop in a temporary folder: its XDG data folder with the installed entries, its configuration folder with
// the user's mimeapps.list, and a system data folder whose list names the GNOME file manager and Firefox.
struct FakeDesktop {
    QTemporaryDir root;

    QString path(const QString &relative) const { return root.filePath(relative); }

    void write(const QString &relative, const QByteArray &content) const {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    void install(const char *id, const char *name, const char *mimeTypes = "") const {
        write(QStringLiteral("data/applications/%1.desktop").arg(QString::fromUtf8(id)),
              QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + id +
                  "\nMimeType=" + mimeTypes + "\n");
    }

    desktopentries::DefaultApplications defaults(QStringList desktops = {}) const {
        return desktopentries::DefaultApplications({path(QStringLiteral("config")), {}},
                                                   {path(QStringLiteral("data")), {path(QStringLiteral("system"))}},
                                                   std::move(desktops));
    }

    desktopentries::DesktopEntryCatalog catalog() const {
        return desktopentries::DesktopEntryCatalog({path(QStringLiteral("data")), {path(QStringLiteral("system"))}},
                                                   QStringLiteral("C"));
    }

    DesktopApplicationDefaults read(QStringList desktops = {}) const {
        return readDesktopApplicationDefaults(defaults(std::move(desktops)), catalog());
    }
};

struct SeedingFromTheDesktop : ::testing::Test {
    FakeDesktop desktop;
    foundation::ManualScheduler clock;
    InMemoryUserDefaults settings;
    std::shared_ptr<const StringLookup> strings = std::make_shared<sorvel::testing::TableStringLookup>();
    std::shared_ptr<GesturesStore> gestures = std::make_shared<GesturesStore>(
        std::make_shared<sorvel::testing::InMemoryGesturePersistence>(), clock, 0ms, LogChannel::disabled(), strings);

    void SetUp() override {
        desktop.install("org.gnome.Nautilus", "Files");
        desktop.install("thunar", "Thunar File Manager");
        desktop.install("firefox-esr", "Firefox ESR");
        desktop.install("chromium", "Chromium");
        desktop.install("pcmanfm", "PCManFM");
        desktop.write(QStringLiteral("system/applications/mimeapps.list"),
                      "[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop\n"
                      "x-scheme-handler/https=firefox-esr.desktop\n");
    }

    std::unique_ptr<RegisteredAppsStore> seededStore(std::function<DesktopApplicationDefaults()> query) {
        auto store = std::make_unique<RegisteredAppsStore>(
            std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(), gestures, settings, clock, 0ms,
            LogChannel::disabled(), strings, std::move(query));
        store->ensureDefaultApps();
        return store;
    }
};

QList<GestureAction> shortcuts(std::initializer_list<const char *> texts) {
    QList<GestureAction> result;
    for (const auto *text : texts) {
        result.append(GestureAction::core(ordane::Action::keyboardShortcut(QString::fromUtf8(text))));
    }
    return result;
}

} // namespace

TEST_F(SeedingFromTheDesktop, ThunarAsTheDefaultFileManagerIsSeededWithItsOwnKeys) {
    desktop.write(QStringLiteral("config/mimeapps.list"),
                  "# the user's choice\n[Added Associations]\ninode/directory=pcmanfm.desktop;\n"
                  "[Default Applications]\ninode/directory=thunar.desktop;org.gnome.Nautilus.desktop;\n");
    const auto found = desktop.read();
    ASSERT_FALSE(found.fileManagers.isEmpty());
    EXPECT_EQ(found.fileManagers.first(),
              (DesktopApplication{QStringLiteral("thunar"), QStringLiteral("Thunar File Manager")}));
    ASSERT_FALSE(found.webBrowsers.isEmpty());
    EXPECT_EQ(found.webBrowsers.first().bundleIdentifier, QStringLiteral("firefox-esr"));

    const auto store = seededStore([this] { return desktop.read(); });
    QStringList seeded;
    for (const auto &app : store->apps()) {
        seeded.append(app.bundleIdentifier + QLatin1Char('=') + app.displayName);
    }
    EXPECT_EQ(seeded,
              (QStringList{QStringLiteral("thunar=Thunar File Manager"), QStringLiteral("firefox-esr=Firefox ESR")}));
    const auto presets = gestures->gestures(GestureScope::app(QStringLiteral("thunar")));
    QList<GestureAction> actions;
    for (const auto &preset : presets) {
        actions += preset.actions;
    }
    EXPECT_EQ(actions, shortcuts({"Ctrl+T", "Ctrl+W", "Ctrl+Page Down", "Ctrl+Page Up"}));
    EXPECT_TRUE(
        gestures->gestures(GestureScope::app(AppConfiguration::Applications::finderBundleIdentifier)).isEmpty());
}

TEST_F(SeedingFromTheDesktop, TheFirstInstalledDefaultOfTheMostImportantListWins) {
    struct Case {
        const char *name;
        const char *userList;
        QStringList desktops;
        const char *fileManager;
        const char *browser;
    };
    const Case cases[] = {
        {"the system's list alone", "", {}, "org.gnome.Nautilus", "firefox-esr"},
        {"an entry not installed is passed over",
         "[Default "
         "Applications]\ninode/directory=nemo.desktop;thunar.desktop\nx-scheme-handler/https=chromium.desktop\n",
         {},
         "thunar",
         "chromium"},
        {"an added association comes after the defaults",
         "[Added Associations]\ninode/directory=thunar.desktop\n",
         {},
         "org.gnome.Nautilus",
         "firefox-esr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.write(QStringLiteral("config/mimeapps.list"), c.userList);
        const auto found = desktop.read(c.desktops);
        ASSERT_FALSE(found.fileManagers.isEmpty());
        ASSERT_FALSE(found.webBrowsers.isEmpty());
        EXPECT_EQ(found.fileManagers.first().bundleIdentifier, QString::fromUtf8(c.fileManager));
        EXPECT_EQ(found.webBrowsers.first().bundleIdentifier, QString::fromUtf8(c.browser));
    }
    // The current desktop's own list comes before the plain one of the same folder.
    desktop.write(QStringLiteral("config/mimeapps.list"), "[Default Applications]\ninode/directory=pcmanfm.desktop\n");
    desktop.write(QStringLiteral("config/xfce-mimeapps.list"),
                  "[Default Applications]\ninode/directory=thunar.desktop\n");
    EXPECT_EQ(desktop.read({QStringLiteral("XFCE")}).fileManagers.first().bundleIdentifier, QStringLiteral("thunar"));
    EXPECT_EQ(desktop.read({}).fileManagers.first().bundleIdentifier, QStringLiteral("pcmanfm"));
}

// With no list naming one, the installed entries that open folders decide, as xdg-mime answers: the seeded file
// manager is the one installed, never the fallback that is not.
TEST_F(SeedingFromTheDesktop, WithoutAListedDefaultTheInstalledEntriesDecide) {
    FakeDesktop bare;
    bare.install("thunar", "Thunar File Manager", "inode/directory;x-directory/normal;");
    bare.install("xterm", "XTerm");
    const auto found = bare.read();
    ASSERT_EQ(found.fileManagers.size(), 1);
    EXPECT_EQ(found.fileManagers.first().bundleIdentifier, QStringLiteral("thunar"));
    EXPECT_TRUE(found.webBrowsers.isEmpty());

    const auto store = seededStore([&bare] { return bare.read(); });
    ASSERT_EQ(store->apps().size(), 1) << "no browser is installed, so none is seeded";
    EXPECT_EQ(store->apps().elements().first().bundleIdentifier, QStringLiteral("thunar"));
    EXPECT_EQ(gestures->gestures(GestureScope::app(QStringLiteral("thunar"))).size(), 4);
    EXPECT_TRUE(
        gestures->gestures(GestureScope::app(AppConfiguration::Applications::finderBundleIdentifier)).isEmpty());
}

// The order of the candidates: the lists' defaults, their added associations, then the installed entries (in the
// order of the mimeinfo.cache, then by id); what a list removes is no candidate, unless a list names it default.
TEST_F(SeedingFromTheDesktop, AssociationsAreAddedAndRemovedAsTheListsSay) {
    FakeDesktop machine;
    machine.install("pcmanfm", "PCManFM", "inode/directory;");
    machine.install("thunar", "Thunar", "inode/directory;");
    machine.install("caja", "Caja", "inode/directory;");
    machine.install("nemo", "Nemo");
    const auto order = [&machine] {
        QStringList ids;
        for (const auto &application : machine.read().fileManagers) {
            ids.append(application.bundleIdentifier);
        }
        return ids;
    };
    EXPECT_EQ(order(), (QStringList{QStringLiteral("caja"), QStringLiteral("pcmanfm"), QStringLiteral("thunar")}));
    machine.write(QStringLiteral("data/applications/mimeinfo.cache"),
                  "[MIME Cache]\ninode/directory=thunar.desktop;nemo.desktop;gone.desktop;pcmanfm.desktop;\n");
    EXPECT_EQ(order(), (QStringList{QStringLiteral("thunar"), QStringLiteral("pcmanfm"), QStringLiteral("caja")}))
        << "the cache gives the order; an entry that does not list the type is none";
    machine.write(QStringLiteral("config/mimeapps.list"),
                  "[Added Associations]\ninode/directory=nemo.desktop;\n"
                  "[Removed Associations]\ninode/directory=thunar.desktop;caja.desktop\n");
    EXPECT_EQ(order(), (QStringList{QStringLiteral("nemo"), QStringLiteral("pcmanfm")}));
    machine.write(QStringLiteral("system/applications/mimeapps.list"),
                  "[Default Applications]\ninode/directory=caja.desktop\n");
    EXPECT_EQ(order(), (QStringList{QStringLiteral("caja"), QStringLiteral("nemo"), QStringLiteral("pcmanfm")}));

    // The first of them whose keys are known is seeded.
    const auto seeds = defaultAppSeeds(machine.read());
    ASSERT_EQ(seeds.size(), 1);
    EXPECT_EQ(seeds.first().bundleIdentifier, QStringLiteral("caja"));
}

// A program whose keys for the presets are not known is not given them, and neither is one that is not installed:
// the next installed program that is known is seeded, or none.
TEST_F(SeedingFromTheDesktop, AnUnknownOrMissingProgramIsNeverSeeded) {
    const DesktopApplication dolphin{QStringLiteral("org.kde.dolphin"), QStringLiteral("Dolphin")};
    const DesktopApplication thunar{QStringLiteral("thunar"), QStringLiteral("Thunar")};
    auto seeds = defaultAppSeeds(DesktopApplicationDefaults{{dolphin, thunar}, {}});
    ASSERT_EQ(seeds.size(), 1);
    EXPECT_EQ(seeds.first().bundleIdentifier, QStringLiteral("thunar"));
    EXPECT_TRUE(defaultAppSeeds(DesktopApplicationDefaults{{dolphin}, {}}).isEmpty());
    EXPECT_TRUE(defaultAppSeeds(DesktopApplicationDefaults{}).isEmpty());

    // Without a desktop to ask (tests, other platforms) the fallback seeds stay.
    seeds = defaultAppSeeds();
    EXPECT_EQ(seeds.at(0).bundleIdentifier, AppConfiguration::Applications::finderBundleIdentifier);
    EXPECT_EQ(seeds.at(1).bundleIdentifier, AppConfiguration::Applications::safariBundleIdentifier);
}

TEST_F(SeedingFromTheDesktop, OnlyTheFirstStartAsksTheDesktop) {
    int asked = 0;
    const auto query = [&] {
        ++asked;
        return desktop.read();
    };
    seededStore(query);
    EXPECT_EQ(asked, 1);
    desktop.write(QStringLiteral("config/mimeapps.list"), "[Default Applications]\ninode/directory=thunar.desktop\n");
    const auto again = seededStore(query);
    EXPECT_EQ(asked, 1) << "the seeding flag is set";
    EXPECT_TRUE(gestures->gestures(GestureScope::app(QStringLiteral("thunar"))).isEmpty());
}

// A desktop entry left behind by a removed file manager (its TryExec program gone) is no candidate: the next one
// the lists or the installed entries give is seeded, as xdg-mime answers.
TEST_F(SeedingFromTheDesktop, AnEntryWhoseTryExecProgramIsGoneIsNotInstalled) {
    desktop.write(QStringLiteral("data/applications/org.gnome.Nautilus.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Files\nExec=nautilus\nMimeType=inode/directory;\n"
                  "TryExec=" +
                      desktop.path(QStringLiteral("bin/nautilus")).toUtf8() + "\n");
    desktop.install("thunar", "Thunar File Manager", "inode/directory;");
    const auto found = desktop.read();
    ASSERT_FALSE(found.fileManagers.isEmpty());
    EXPECT_EQ(found.fileManagers.first().bundleIdentifier, QStringLiteral("thunar"));

    const auto store = seededStore([this] { return desktop.read(); });
    ASSERT_FALSE(store->apps().isEmpty());
    EXPECT_EQ(store->apps().elements().first().bundleIdentifier, QStringLiteral("thunar"));
    EXPECT_TRUE(gestures->gestures(GestureScope::app(QStringLiteral("org.gnome.Nautilus"))).isEmpty());
}
