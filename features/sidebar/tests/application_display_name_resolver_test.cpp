/*
 * Checks how the sidebar finds a name for an application, and when a desktop entry can become an
 * application record. Entry files are written to a temporary directory and read back through the
 * resolver, while registered, running and installed applications come from in-memory doubles. The
 * tests go from naming a parsed entry, through building a record from a file, to the fallback
 * chain that starts from a bare identifier.
 */
#include "features/sidebar/application_display_name_resolver.h"

#include "features/sidebar/testing/sidebar_doubles.h"
#include "sidebar_test_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sorvel::features {
namespace {

using testing::FakeApplicationQuery;
using testing::makeApp;

// The temporary directory belongs to the fixture, so each test starts with an empty one and its
// files are removed afterwards.
class ApplicationDisplayNameResolverTest : public ::testing::Test {
protected:
    // Returns a value, so a failed open is reported with EXPECT; ASSERT needs a void function. The
    // file is closed when the local object is destroyed, which flushes the content before the
    // caller reads the URL.
    QUrl writeEntry(const QString &fileName, const QByteArray &content) {
        const QString path = m_directory.filePath(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return QUrl::fromLocalFile(path);
    }

    QTemporaryDir m_directory;
};

// Works on bundles filled in by hand, so none of the paths needs to exist. The last row guards the
// extension rule: cutting ".hidden" at its last dot would leave an empty name.
TEST_F(ApplicationDisplayNameResolverTest, NamesAnEntryByTranslatedNameThenNameThenFileName) {
    const struct {
        const char *description;
        QString localizedName;
        QString name;
        QString url;
        QString expected;
    } cases[] = {
        {"translated name wins", QStringLiteral("Aperçu"), QStringLiteral("Preview"),
         QStringLiteral("/usr/share/applications/preview.desktop"), QStringLiteral("Aperçu")},
        {"empty translated name falls back to the name", QString(), QStringLiteral("Preview"),
         QStringLiteral("/usr/share/applications/preview.desktop"), QStringLiteral("Preview")},
        {"no names: the file name without extension", QString(), QString(), QStringLiteral("/opt/Some Tool.desktop"),
         QStringLiteral("Some Tool")},
        {"a leading dot is not an extension", QString(), QString(), QStringLiteral("/opt/.hidden"),
         QStringLiteral(".hidden")},
    };
    for (const auto &entry : cases) {
        ApplicationBundle bundle;
        bundle.localizedName = entry.localizedName;
        bundle.name = entry.name;
        EXPECT_EQ(ApplicationDisplayNameResolver::displayName(bundle, QUrl::fromLocalFile(entry.url)), entry.expected)
            << entry.description;
    }
}

TEST_F(ApplicationDisplayNameResolverTest, MakesAnEnabledRecordWithoutKeysFromAnApplicationEntry) {
    const auto url = writeEntry(QStringLiteral("org.example.Editor.desktop"),
                                "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\nExec=editor\n");
    // The locale is passed in, so the result does not depend on the machine's language.
    // "de_DE.UTF-8" has no exact key in the entry and matches "Name[de]" once encoding and country
    // are dropped; the untranslated name is kept beside it.
    const auto bundle = ApplicationBundle::open(url, QStringLiteral("de_DE.UTF-8"));
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->localizedName, QStringLiteral("Bearbeiter"));
    EXPECT_EQ(bundle->name, QStringLiteral("Editor"));

    const auto app = ApplicationDisplayNameResolver::appInfo(url);
    ASSERT_TRUE(app.has_value());
    // The identifier comes from the file name without its ".desktop" suffix, not from the entry's
    // Name key.
    EXPECT_EQ(app->bundleIdentifier, QStringLiteral("org.example.Editor"));
    EXPECT_TRUE(app->isEnabled);
    EXPECT_TRUE(app->requiredModifierKeys.isEmpty());
}

TEST_F(ApplicationDisplayNameResolverTest, GivesNoRecordWhereNoApplicationEntryIsFound) {
    // One case for each reason to refuse: no file, no desktop entry group, a type other than
    // Application, an entry marked hidden, and a URL that is not a local file.
    const QUrl cases[] = {
        QUrl::fromLocalFile(m_directory.filePath(QStringLiteral("missing.desktop"))),
        writeEntry(QStringLiteral("notes.txt"), "just some text\n"),
        writeEntry(QStringLiteral("link.desktop"), "[Desktop Entry]\nType=Link\nName=Home\nURL=https://x\n"),
        writeEntry(QStringLiteral("gone.desktop"), "[Desktop Entry]\nHidden=true\n"),
        QUrl(QStringLiteral("https://example.org/app.desktop")),
    };
    for (const auto &url : cases) {
        EXPECT_FALSE(ApplicationDisplayNameResolver::appInfo(url).has_value()) << url.toString().toStdString();
    }
}

TEST_F(ApplicationDisplayNameResolverTest, NamesAnIdentifierByRegisteredThenRunningThenInstalledThenItself) {
    const auto installed = writeEntry(QStringLiteral("org.example.Installed.desktop"),
                                      "[Desktop Entry]\nType=Application\nName=Installed Tool\n");
    testing::InMemoryRegisteredAppsStore store;
    store.add(makeApp(QStringLiteral("org.example.Registered"), QStringLiteral("Registered Name")));
    // Registered on purpose with an empty name, to tell "found but empty" from "not found".
    store.add(makeApp(QStringLiteral("org.example.Empty"), QString()));
    FakeApplicationQuery query;
    // The same identifier is registered under another name, so the answer shows which source was
    // used: "Registered Name" with the store, "Running Name" without it.
    query.addRunning(QStringLiteral("org.example.Registered"), QStringLiteral("Running Name"));
    query.addRunning(QStringLiteral("org.example.Running"), QStringLiteral("Running Name"));
    query.addRunning(QStringLiteral("org.example.Nameless"), std::nullopt);
    // This second copy does have a name, so the Nameless case fails if the resolver searches past
    // the first copy.
    query.addRunning(QStringLiteral("org.example.Nameless"), QStringLiteral("Second Copy"));
    query.installed.insert(QStringLiteral("org.example.Nameless"), installed);
    query.installed.insert(QStringLiteral("org.example.Installed"), installed);
    // This file is never written, so the entry cannot be opened and the name has to come from the
    // URL: "Broken App.desktop" gives "Broken App".
    query.installed.insert(QStringLiteral("org.example.Unreadable"),
                           QUrl::fromLocalFile(m_directory.filePath(QStringLiteral("Broken App.desktop"))));

    const struct {
        QString identifier;
        // False passes a null store, which skips the registered step and starts the chain at the
        // running applications.
        bool withStore;
        QString expected;
    } cases[] = {
        {QStringLiteral("org.example.Registered"), true, QStringLiteral("Registered Name")},
        // A stored empty name is the answer: nothing else is asked.
        {QStringLiteral("org.example.Empty"), true, QString()},
        {QStringLiteral("org.example.Registered"), false, QStringLiteral("Running Name")},
        // Only the first running copy counts; without a name the installed entry answers.
        {QStringLiteral("org.example.Nameless"), false, QStringLiteral("Installed Tool")},
        {QStringLiteral("org.example.Installed"), true, QStringLiteral("Installed Tool")},
        {QStringLiteral("org.example.Unreadable"), true, QStringLiteral("Broken App")},
        {QStringLiteral("org.example.Unknown"), true, QStringLiteral("org.example.Unknown")},
        // Exact comparison: another letter case is another application.
        {QStringLiteral("ORG.EXAMPLE.REGISTERED"), true, QStringLiteral("ORG.EXAMPLE.REGISTERED")},
    };
    for (const auto &entry : cases) {
        EXPECT_EQ(
            ApplicationDisplayNameResolver::displayName(entry.identifier, entry.withStore ? &store : nullptr, query),
            entry.expected)
            << entry.identifier.toStdString();
    }

    // The cases above filled the log, so it is emptied first; whatever it holds afterwards comes
    // from the single call below.
    query.runningQueries.clear();
    ApplicationDisplayNameResolver::displayName(QStringLiteral("org.example.Empty"), &store, query);
    EXPECT_TRUE(query.runningQueries.isEmpty());
}

} // namespace
} // namespace sorvel::features
