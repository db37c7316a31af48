/*
 * Drives the application list through real key events and checks what it shows, what it replies
 * and when it leaves a request to the file panel. The fixture gives the provider a recording file
 * panel and a catalogue function that reads `entries`, so a test changes the installed
 * applications by editing that list. Replies collect in `replies`, where nullopt is a cancel. The
 * last test needs no window: it checks the filter that decides which desktop entries are offered
 * at all.
 */
#include "features/services/application_list_panel.h"
#include "features/services/testing/recording_panel_providers.h"
#include "features/services/testing/rich_text_findings.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace sorvel::features {
namespace {

// Members are destroyed in reverse order, so `panel` goes before the `owner`, `strings` and
// `files` it was built with; keep it declared after them.
struct ApplicationListPanelTest : ::testing::Test {
    ApplicationListPanelTest() {
        panel.emplace(
            files,
            [this] {
                ++catalogueReads;
                return entries;
            },
            strings, &owner);
        owner.show();
    }

    // The one on screen: a closed one is deleted on a later turn.
    ApplicationListDialog *openDialog() const {
        for (auto *dialog : owner.findChildren<ApplicationListDialog *>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    // Reads the rows in list order and skips hidden ones, so comparing the result checks sorting
    // and filtering together. A list must be open, as the dialog is used without a null check.
    QStringList shownNames() const {
        QStringList names;
        auto *dialog = openDialog();
        for (int row = 0; row < dialog->list()->count(); ++row) {
            if (!dialog->list()->item(row)->isHidden()) {
                names.append(dialog->list()->item(row)->text());
            }
        }
        return names;
    }

    // The flags are the same as in the json request further down; the content type alone makes
    // this one open the list.
    void askForAnApplication() {
        panel->present({ContentType::application()}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
                       true, [this](const std::optional<QUrl> &url) { replies.append(url); });
    }

    // Unsorted on purpose, with mixed case and an accent. Sorting by character code would give
    // Files, Firefox ESR, calculator, Écran de veille; the list is expected to start with
    // calculator and Écran de veille.
    QList<ApplicationListEntry> entries{
        {QStringLiteral("Firefox ESR"), QStringLiteral("/usr/share/applications/firefox-esr.desktop"), {}},
        {QStringLiteral("Écran de veille"), QStringLiteral("/usr/share/applications/screensaver.desktop"), {}},
        {QStringLiteral("calculator"), QStringLiteral("/usr/share/applications/org.gnome.Calculator.desktop"), {}},
        {QStringLiteral("Files"), QStringLiteral("/usr/share/applications/org.gnome.Nautilus.desktop"), {}},
    };
    int catalogueReads = 0;
    KeyStringLookup strings;
    testing::RecordingOpenPanelProvider files;
    QWidget owner;
    std::optional<ApplicationListOpenPanelProvider> panel;
    QList<std::optional<QUrl>> replies;
};

TEST_F(ApplicationListPanelTest, ListsTheApplicationsByNameAndTypingNarrowsThemDown) {
    askForAnApplication();
    auto *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(files.requests.isEmpty()) << "no file dialog of desktop file names";
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("calculator"), QStringLiteral("Écran de veille"),
                                         QStringLiteral("Files"), QStringLiteral("Firefox ESR")}));
    // Key focus exists only in the active window, so the focus check has to wait for the
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    ASSERT_TRUE(dialog->searchField()->hasFocus());

    QTest::keyClicks(dialog->searchField(), QStringLiteral("ecr"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Écran de veille")}) << "accents and case do not matter";
    // Typed keys add to what the field holds: without clearing, the next filter would be "ecrfi".
    // The "zz" below relies on this and makes "fizz", which matches nothing.
    dialog->searchField()->clear();
    QTest::keyClicks(dialog->searchField(), QStringLiteral("fi"));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Files"), QStringLiteral("Firefox ESR")}));
    QTest::keyClicks(dialog->searchField(), QStringLiteral("zz"));
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_FALSE(dialog->chooseButton()->isEnabled()) << "nothing to choose";
}

TEST_F(ApplicationListPanelTest, ReturnChoosesTheHighlightedApplicationAndEscapeCancels) {
    askForAnApplication();
    auto *dialog = openDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    // Leaves Files and Firefox ESR, with Files highlighted, so one Down reaches Firefox ESR.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("f"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    EXPECT_TRUE(dialog->searchField()->hasFocus()) << "the arrows move the list, the typing stays in the field";
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first(), QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/firefox-esr.desktop")));

    askForAnApplication();
    // Fetched again because the first dialog is closed and about to be deleted; the old pointer
    // must not be used for the second request.
    dialog = openDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(replies.last(), std::nullopt);
    EXPECT_EQ(catalogueReads, 2) << "applications installed meanwhile are listed the next time";
}

TEST_F(ApplicationListPanelTest, RequestsForOtherFilesOrFoldersGoToTheFilePanel) {
    panel->present({ContentType::fromExtension(QStringLiteral("json"))}, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt, false, true, [](const std::optional<QUrl> &) {});
    panel->present({}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, false,
                   [](const std::optional<QUrl> &) {});
    EXPECT_EQ(files.requests.size(), 2);
    EXPECT_EQ(catalogueReads, 0);
}

// An application installed while the list is open appears in it, one removed leaves it; the typing stays.
TEST_F(ApplicationListPanelTest, AnOpenListFollowsTheCatalogue) {
    foundation::ObserverList<> catalogueChanged;
    // The function refers to a local of this test while `panel` belongs to the fixture and
    // outlives it, so no list may be opened after the test body ends.
    panel->setCatalogueChanges([&](std::function<void()> changed) { return catalogueChanged.observe(changed); });
    askForAnApplication();
    auto *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->searchField(), QStringLiteral("fi"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    ASSERT_EQ(dialog->chosenFilePath(), QStringLiteral("/usr/share/applications/firefox-esr.desktop"));

    // Index 3 is Files. Figma Viewer also matches "fi" and sorts before Firefox ESR, so the
    // refreshed list proves that the removal, the addition and the typed filter all took effect.
    entries.removeAt(3);
    entries.append({QStringLiteral("Figma Viewer"), QStringLiteral("/usr/share/applications/figma.desktop"), {}});
    catalogueChanged.notify();
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Figma Viewer"), QStringLiteral("Firefox ESR")}));
    EXPECT_EQ(dialog->chosenFilePath(), QStringLiteral("/usr/share/applications/firefox-esr.desktop"));

    QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
    EXPECT_TRUE(catalogueChanged.isEmpty()) << "a closed list follows nothing";
}

// Names come from desktop entries; hovering one must not render markup (an <img> would open its file right then).
TEST_F(ApplicationListPanelTest, ShowsHostileNamesAsPlainText) {
    entries.append({testing::hostileName, QStringLiteral("/usr/share/applications/hostile.desktop"), {}});
    askForAnApplication();
    auto *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Makes sure the name is really listed, unaltered; without the row, the search for findings
    // would pass with nothing to look at.
    EXPECT_TRUE(shownNames().contains(testing::hostileName));
    const QStringList findings = testing::richTextFindings(*dialog);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// Builds an entry that would be offered as it stands, with its path made from the id: "thunar"
// gives /usr/share/applications/thunar.desktop. Tests then change one field to get an entry that
// is left out.
desktopentries::DesktopEntry installed(const char *id, const char *name) {
    desktopentries::DesktopEntry entry;
    entry.id = QString::fromUtf8(id);
    entry.filePath = QStringLiteral("/usr/share/applications/") + entry.id + QStringLiteral(".desktop");
    entry.type = QStringLiteral("Application");
    entry.name = QString::fromUtf8(name);
    return entry;
}

} // namespace

// Each of the three altered entries differs from an offered one in a single field, so a failure
// points to the rule that broke. The program's own entry is ordinary and drops out only because
// its id is passed as the second argument.
TEST(OfferedApplications, ThePickerNeverOffersTheProgramItselfNorEntriesKeptFromMenus) {
    auto hidden = installed("gone", "Gone");
    hidden.hidden = true;
    auto unlisted = installed("helper", "Helper");
    unlisted.noDisplay = true;
    auto link = installed("site", "Site");
    link.type = QStringLiteral("Link");
    const QList<desktopentries::DesktopEntry> entries{installed("com.brenlowe.Sorvel", "Sorvel"),
                                                      installed("thunar", "Thunar"),
                                                      hidden,
                                                      unlisted,
                                                      link,
                                                      installed("xterm", "XTerm")};
    QStringList offered;
    for (const auto &entry : offeredApplications(entries, QStringLiteral("com.brenlowe.Sorvel"), {})) {
        // Joins name and path, so one comparison checks both.
        offered.append(entry.name + QLatin1Char('=') + entry.filePath);
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Thunar=/usr/share/applications/thunar.desktop"),
                                    QStringLiteral("XTerm=/usr/share/applications/xterm.desktop")}));
}

} // namespace sorvel::features
