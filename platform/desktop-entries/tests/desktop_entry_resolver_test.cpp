/*
 * Checks how a window's identity (process id, instance, class and GTK application id) is turned
 * into a desktop entry id. The fixture fills one temporary directory with a handful of entries and
 * builds the catalog from them in SetUp; tests then add fake process environments under "proc"
 * beside it. Each look-up goes through a new resolver that is given the fixture's catalog and that
 * process folder. A table covers windows known by instance and class alone, and two further tests
 * bring in the launch environment and the application id.
 */
#include "desktopentries/desktop_entry_resolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

using namespace desktopentries;

// Stable test names for the tables: by default the case's bytes would be printed, addresses included.
constexpr auto caseName = [](const auto &info) { return "case" + std::to_string(info.index); };

namespace {

class ResolverFixture : public ::testing::Test {
protected:
    // The entries differ in what can identify them: Nautilus has the same id and StartupWMClass,
    // mail is reached by a class unlike its id, firefox-esr has an id alone, and the two twins
    // share their last id part. Renaming one changes which rule the tests exercise.
    void SetUp() override {
        writeFile(QStringLiteral("data/applications/org.gnome.Nautilus.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Files\nExec=nautilus\nStartupWMClass=org.gnome.Nautilus\n");
        writeFile(QStringLiteral("data/applications/firefox-esr.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Firefox\nExec=firefox-esr %u\n");
        writeFile(QStringLiteral("data/applications/mail.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Mail\nExec=mail\nStartupWMClass=MailClient\n");
        writeFile(QStringLiteral("data/applications/launched.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Launched\nExec=launched\n");
        writeFile(QStringLiteral("data/applications/org.xfce.mousepad.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Mousepad\nExec=mousepad\n");
        writeFile(QStringLiteral("data/applications/org.one.twin.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Twin\nExec=twin\n");
        writeFile(QStringLiteral("data/applications/org.two.twin.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Twin\nExec=twin\n");
        // The catalog is emplaced here, not built with the fixture, so that the files exist first.
        // It names the temporary folder alone, which keeps the entries installed on the machine
        // out of the results.
        m_catalog.emplace(XdgDataDirectories{m_root.filePath(QStringLiteral("data")), {}}, QStringLiteral("C"));
    }
    // A failed ASSERT leaves this helper but not the test that called it. The file is closed, and
    // so flushed, when the function returns, before a reader opens it.
    void writeFile(const QString &relativePath, const QByteArray &content) {
        const QString path = m_root.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Mirrors the layout of /proc/<pid>/environ, where a zero byte ends each variable, the last
    // included: {"A=1", "B=2"} becomes A=1\0B=2\0.
    void writeEnvironment(qint64 pid, const QByteArrayList &variables) {
        writeFile(QStringLiteral("proc/%1/environ").arg(pid), variables.join('\0') + '\0');
    }
    DesktopEntryResolver resolver() const {
        return DesktopEntryResolver(*m_catalog, m_root.filePath(QStringLiteral("proc")));
    }
    QByteArray launchedFile() const {
        return m_root.filePath(QStringLiteral("data/applications/launched.desktop")).toUtf8();
    }

    // Declared before the catalog and therefore destroyed after it; the folder is removed along
    // with its files.
    QTemporaryDir m_root;
    std::optional<DesktopEntryCatalog> m_catalog;
};

} // namespace

struct ResolveCase {
    // A null "expected" stands for no id at all, which differs from an empty one.
    const char *instance;
    const char *className;
    const char *expected;
};

// Shown in test names: the default would print the case's bytes, addresses included.
inline void PrintTo(const ResolveCase &value, std::ostream *out) {
    for (const char c : std::string(value.className)) {
        *out << (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
}

class WindowClassResolution : public ResolverFixture, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(WindowClassResolution, FindsTheEntryOrFallsBackToTheClass) {
    const auto &param = GetParam();
    // Without a process id the launch environment cannot take part, so the table tests instance
    // and class alone.
    const auto id =
        resolver().resolve({std::nullopt, QString::fromLatin1(param.instance), QString::fromLatin1(param.className)});
    if (param.expected) {
        EXPECT_EQ(id, QString::fromLatin1(param.expected));
    } else {
        EXPECT_FALSE(id);
    }
}

// In the second row the instance names firefox-esr, yet the class leads to mail. In the last two,
// an empty class makes the instance the fallback, and with both empty there is no id.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowClassResolution,
    ::testing::Values(ResolveCase{"org.gnome.Nautilus", "org.gnome.Nautilus", "org.gnome.Nautilus"},
                      ResolveCase{"firefox-esr", "mailclient", "mail"}, // StartupWMClass (ignoring case) beats the id
                      ResolveCase{"Navigator", "firefox-esr", "firefox-esr"},
                      ResolveCase{"FIREFOX-ESR", "Unrelated", "firefox-esr"},   // the instance, ignoring case
                      ResolveCase{"xterm", "XTerm", "XTerm"},                   // no entry: the class
                      ResolveCase{"mousepad", "Mousepad", "org.xfce.mousepad"}, // the reverse-DNS id's last part
                      ResolveCase{"twin", "Twin", "Twin"},                      // two ids end in it: neither is taken
                      ResolveCase{"onlyinstance", "", "onlyinstance"}, ResolveCase{"", "", nullptr}),
    caseName);

TEST_F(ResolverFixture, TrustsTheLaunchedEntryOnlyForTheProcessItWasSetFor) {
    writeEnvironment(100, {"A=1", "GIO_LAUNCHED_DESKTOP_FILE=" + launchedFile(), "GIO_LAUNCHED_DESKTOP_FILE_PID=100"});
    // A child of the launched program inherits the variable with the parent's pid.
    writeEnvironment(101, {"GIO_LAUNCHED_DESKTOP_FILE=" + launchedFile(), "GIO_LAUNCHED_DESKTOP_FILE_PID=100"});
    // This file is not in the catalog, so the id comes from its name: only the final ".desktop"
    // goes, and the dot in "other.app" stays.
    writeEnvironment(102,
                     {"GIO_LAUNCHED_DESKTOP_FILE=/elsewhere/other.app.desktop", "GIO_LAUNCHED_DESKTOP_FILE_PID=102"});

    // No entry matches "win" or "Win", so "launched" can only come from the environment; 103 has
    // no environ file and ends at the class.
    EXPECT_EQ(resolver().resolve({100, QStringLiteral("win"), QStringLiteral("Win")}), u"launched");
    EXPECT_EQ(resolver().resolve({101, QStringLiteral("win"), QStringLiteral("Win")}), u"Win");
    EXPECT_EQ(resolver().resolve({102, QStringLiteral("win"), QStringLiteral("Win")}), u"other.app");
    EXPECT_EQ(resolver().resolve({103, QStringLiteral("win"), QStringLiteral("Win")}), u"Win");
    // The window class is the stronger evidence.
    EXPECT_EQ(resolver().resolve({100, QStringLiteral("mail"), QStringLiteral("MailClient")}), u"mail");
}

TEST_F(ResolverFixture, TheGtkApplicationIdNamesTheEntry) {
    const auto withId = [](const char *id, const char *instance = "", const char *className = "") {
        WindowIdentity window{std::nullopt, QString::fromLatin1(instance), QString::fromLatin1(className)};
        window.gtkApplicationId = QString::fromLatin1(id);
        return window;
    };
    // A window that carries nothing else.
    EXPECT_EQ(resolver().resolve(withId("org.xfce.mousepad")), u"org.xfce.mousepad");
    // It outweighs a class that would name another entry.
    EXPECT_EQ(resolver().resolve(withId("org.xfce.mousepad", "mail", "MailClient")), u"org.xfce.mousepad");
    // No such entry: the id is still the application's own name, ahead of the class.
    EXPECT_EQ(resolver().resolve(withId("org.example.Unlisted", "unlisted", "Unlisted")), u"org.example.Unlisted");
    // Where resolve falls back to the bare id, matchEntry reports no match, so a caller can tell a
    // real entry from a name.
    EXPECT_EQ(resolver().matchEntry(withId("org.example.Unlisted")), std::nullopt);
}
