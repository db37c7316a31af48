/*
 * Builds the sidebar widget on the fixture's test services and checks it from both sides: what the
 * rows, menus and boxes show for a given store and selection, and what clicks and keys write back.
 * A typical test fills the store, creates a view from the shared services and the selection
 * binding, then finds rows, actions and buttons by object name. Store edits and selection changes
 * made after that must reach the live view. Where an effect is deferred, the test has to process
 * Qt's events, run the fixture's scheduler, or both, before it looks at the result. Several tests
 * also save pictures of the widgets to the artifacts directory.
 */
#include "features/services/modifier_icon_strip.h"
#include "features/sidebar/application_sidebar_view.h"
#include "features/sidebar/sidebar_footer_view.h"
#include "features/sidebar/sidebar_rows.h"

#include "sidebar_test_fixture.h"

#include "features/services/testing/rich_text_findings.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/ui/empty_state_card.h"
#include "sorvel/ui/symbol_icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace sorvel::features {
namespace {

using testing::makeApp;
using testing::previewWithContent;
using testing::SidebarFixture;

// Searches depth first in menu order and tests an action's own name before entering its submenu.
// An action that opens a submenu can therefore be found by name too, and its children are reached
// through menu(). Returns null when nothing matches, which some tests use to prove that an entry
// is gone.
QAction *findAction(QMenu *menu, const QString &identifier) {
    for (auto *action : menu->actions()) {
        if (action->objectName() == identifier) {
            return action;
        }
        if (action->menu()) {
            if (auto *found = findAction(action->menu(), identifier)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The leading colons matter: inside this namespace a plain testing:: refers to the project's own
// helpers such as makeApp, while ::testing is GoogleTest. The sample applications are members, so
// each test gets its own set, but the store has none of them until addSampleApps runs.
class ApplicationSidebarViewTest : public ::testing::Test, public SidebarFixture {
protected:
    void addSampleApps() {
        apps->add(files);
        apps->add(firefox);
        apps->add(terminal);
    }

    // Returns one entry for each list row. A row without a widget yields an empty string, so it
    // shows up as a gap between two commas in the joined text rather than shifting the rows after
    // it.
    QStringList rowKeys(ApplicationSidebarView &view) {
        QStringList keys;
        for (int row = 0; row < view.list()->count(); ++row) {
            auto *widget = view.list()->itemWidget(view.list()->item(row));
            keys.append(widget ? widget->objectName() : QString());
        }
        return keys;
    }

    // Needs a widget on every row up to the match, because it reads the object name without a null
    // check. That holds for the short lists used with it; the test with 300 applications has
    // waiting rows and uses its own rowAt lookup. Returns null when no row has the name.
    QListWidgetItem *itemNamed(ApplicationSidebarView &view, const QString &objectName) {
        for (int row = 0; row < view.list()->count(); ++row) {
            auto *item = view.list()->item(row);
            if (view.list()->itemWidget(item)->objectName() == objectName) {
                return item;
            }
        }
        return nullptr;
    }

    const AppInfo files = makeApp(QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files"), true,
                                  RequiredModifierKeys({RequiredModifierKeys::Key::command}));
    const AppInfo firefox = makeApp(QStringLiteral("firefox-esr"), QStringLiteral("Firefox"));
    // The one sample that starts disabled, which is why the edit that enables an application picks
    // it.
    const AppInfo terminal =
        makeApp(QStringLiteral("org.gnome.Terminal"), QStringLiteral("terminal"), false,
                RequiredModifierKeys({RequiredModifierKeys::Key::option, RequiredModifierKeys::Key::shift}));
};

TEST_F(ApplicationSidebarViewTest, ListsTheGlobalRowThenTheSortedApplicationsAndRendersThem) {
    addSampleApps();
    model.reset();
    // Set before the view exists, so the global row has to pick the keys up while it is being
    // built.
    defaults.set(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys,
                 RequiredModifierKeys({RequiredModifierKeys::Key::command, RequiredModifierKeys::Key::shift}));
    ApplicationSidebarView view(services, selection.binding());
    view.resize(260, 520);
    view.show();
    QApplication::processEvents();

    // These positions are used below: row 0 is the global row, row 1 the section header, and rows
    // 2 to 4 are Files, Firefox and terminal. The lookup of item 4 therefore expects the terminal
    // row.
    EXPECT_EQ(rowKeys(view).join(u','), QStringLiteral("sidebar-global-row,sidebar-apps-header,"
                                                       "sidebar-app-row-org.gnome.Nautilus,sidebar-app-row-firefox-esr,"
                                                       "sidebar-app-row-org.gnome.Terminal"));
    EXPECT_EQ(view.list()->currentRow(), 0);
    auto *global = qobject_cast<SidebarGlobalRow *>(view.list()->itemWidget(view.list()->item(0)));
    ASSERT_NE(global, nullptr);
    ASSERT_NE(global->modifierStrip(), nullptr);
    EXPECT_EQ(global->modifierStrip()->modifiers(), (QStringList{QStringLiteral("command"), QStringLiteral("shift")}));
    // Application rows name their required keys as this desktop's keyboards print them.
    auto *terminalRow = qobject_cast<ApplicationListRow *>(view.list()->itemWidget(view.list()->item(4)));
    ASSERT_NE(terminalRow, nullptr);
    QStringList keyNames;
    for (const QLabel *label : terminalRow->modifierLabels()) {
        keyNames.append(label->text());
    }
    EXPECT_EQ(keyNames, (QStringList{QStringLiteral("Alt"), QStringLiteral("Shift")}));
    EXPECT_EQ(view.addButton()->toolTip(), text(QStringLiteral("add.app")));
    EXPECT_EQ(view.addButton()->accessibleName(), text(QStringLiteral("add.app")));

    const QString directory = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
    // Saving a picture fails if its directory is missing, so the path is created first; mkpath
    // also succeeds when it already exists.
    QDir().mkpath(directory);
    selection.setSelection(SidebarSelection::app(files));
    QApplication::processEvents();
    EXPECT_TRUE(view.grab().save(directory + QStringLiteral("/sidebar.png")));

    // The caller owns the returned menu, so it is held in a unique_ptr and goes away with the
    // test.
    std::unique_ptr<QMenu> menu(
        view.contextMenuForItem(itemNamed(view, QStringLiteral("sidebar-app-row-org.gnome.Nautilus"))));
    ASSERT_NE(menu, nullptr);
    // This menu is grabbed without being popped up, so it has to be given its size by hand.
    menu->adjustSize();
    EXPECT_TRUE(menu->grab().save(directory + QStringLiteral("/sidebar-app-menu.png")));
    auto *keys = findAction(menu.get(), QStringLiteral("sidebar-modifier-menu"));
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(keys->menu(), nullptr);
    keys->menu()->adjustSize();
    EXPECT_TRUE(keys->menu()->grab().save(directory + QStringLiteral("/sidebar-modifier-menu.png")));
    // One running application is already in the store and the other is not, so the menu has to
    // show both cases.
    running->setRunningApps({firefox, makeApp(QStringLiteral("org.gnome.Calculator"), QStringLiteral("Calculator"))});
    view.addMenu()->clear();
    // The menu fills itself on aboutToShow. Emitting the signal by hand fills it without opening a
    // popup, and clearing it first means that whatever is found afterwards came from this filling.
    Q_EMIT view.addMenu()->aboutToShow();
    view.addMenu()->adjustSize();
    EXPECT_TRUE(view.addMenu()->grab().save(directory + QStringLiteral("/sidebar-add-menu.png")));
    auto *registered = findAction(view.addMenu(), QStringLiteral("sidebar-add-running-firefox-esr"));
    ASSERT_NE(registered, nullptr);
    // An application that is already registered stays listed but cannot be chosen, so it cannot be
    // added a second time from here.
    EXPECT_FALSE(registered->isEnabled());
}

// What each row shows, in order, as text: enough to tell a stale row from a fresh one.
QStringList shownRows(ApplicationSidebarView &view) {
    QStringList rows;
    for (int row = 0; row < view.list()->count(); ++row) {
        auto *widget = view.list()->itemWidget(view.list()->item(row));
        if (auto *app = qobject_cast<ApplicationListRow *>(widget)) {
            // Joins everything that an edit can alter into one string: identity, name, status
            // mark, key icons and tool tip. Two rows with equal strings count as showing the same
            // thing, so a property left out here would go unnoticed by the comparison of a
            // followed sidebar with a fresh one.
            rows.append(app->objectName() + u'|' + app->nameLabel()->text() + u'|' + app->model().statusMark + u'|' +
                        app->model().modifierIcons.join(u'+') + u'|' + view.list()->item(row)->toolTip());
        } else {
            rows.append(widget ? widget->objectName() : QStringLiteral("?"));
        }
    }
    return rows;
}

// One store edit with the name its test gets. The edit receives the store and the three sample
// applications as they were before the edit.
struct SidebarEdit {
    const char *name;
    std::function<void(testing::InMemoryRegisteredAppsStore &, const QList<AppInfo> &)> apply;
    // False where the edit takes rows away before it brings them back: those rows are new.
    bool keepsUntouchedRows = true;
};

// Takes the parameter through WithParamInterface because the base fixture already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class SidebarEditTest : public ApplicationSidebarViewTest, public ::testing::WithParamInterface<SidebarEdit> {};

// The sidebar follows the store's edits by remaking only the rows they change; what it shows afterwards must equal a
// sidebar built afresh, and every row the edit did not touch keeps its widget.
TEST_P(SidebarEditTest, ShowsWhatAFreshSidebarShowsAndKeepsTheUntouchedRows) {
    addSampleApps();
    ApplicationSidebarView view(services, selection.binding());
    view.resize(260, 520);
    view.show();
    // Maps the text of a row to the widget that showed it before the edit. Header and global row
    // are included under their object names, so they have to keep their widgets as well.
    QHash<QString, QWidget *> before;
    const auto rowsBefore = shownRows(view);
    for (int row = 0; row < view.list()->count(); ++row) {
        before.insert(rowsBefore.at(row), view.list()->itemWidget(view.list()->item(row)));
    }

    // The order of this list fixes the indexes used by the edits: 0 is Files, 1 is Firefox, 2 is
    // terminal.
    GetParam().apply(*apps, {files, firefox, terminal});
    QApplication::processEvents();

    // Built after the edit from the same services and selection, so it is the reference for both
    // content and order. It is compared by text alone and does not need to be shown.
    ApplicationSidebarView fresh(services, selection.binding());
    const auto rowsAfter = shownRows(view);
    EXPECT_EQ(rowsAfter, shownRows(fresh));
    // With keepsUntouchedRows false the loop body does not run and the comparison with the fresh
    // sidebar is the whole check.
    for (int row = 0; GetParam().keepsUntouchedRows && row < view.list()->count(); ++row) {
        const auto kept = before.constFind(rowsAfter.at(row));
        // A row that the edit changed has a new text, so it is not found among the old ones and
        // may have a new widget. For example, after a rename the string with the old name no
        // longer matches, while the unchanged Files row does and must still be the same widget.
        if (kept != before.cend()) {
            EXPECT_EQ(view.list()->itemWidget(view.list()->item(row)), *kept) << rowsAfter.at(row).toStdString();
        }
    }
}

// The last argument turns each entry's name into the test's suffix. GoogleTest requires these
// names to be unique, not empty and made of letters and digits, so a new edit needs a name of that
// form.
INSTANTIATE_TEST_SUITE_P(
    Edits, SidebarEditTest,
    ::testing::Values(
        SidebarEdit{"DisableOne", [](auto &store, const auto &apps) { store.setEnabled(false, apps.at(1)); }},
        SidebarEdit{"EnableOne", [](auto &store, const auto &apps) { store.setEnabled(true, apps.at(2)); }},
        SidebarEdit{"ChangeKeys",
                    [](auto &store, const auto &apps) {
                        store.setModifierKeys(RequiredModifierKeys({RequiredModifierKeys::Key::control}), apps.at(1));
                    }},
        SidebarEdit{"AddInTheMiddle",
                    [](auto &store, const auto &) {
                        store.add(testing::makeApp(QStringLiteral("org.example.Gimp"), QStringLiteral("GIMP")));
                    }},
        SidebarEdit{"AddManyAtOnceBeforeBetweenAndAfter",
                    [](auto &store, const auto &) {
                        // Aardvark and Abacus belong ahead of Files, and GIMP between Firefox and
                        // terminal, so a single change inserts rows at several places and the
                        // positions of later rows shift as earlier ones go in.
                        store.addAll({testing::makeApp(QStringLiteral("org.example.Aard"), QStringLiteral("Aardvark")),
                                      testing::makeApp(QStringLiteral("org.example.Abc"), QStringLiteral("Abacus")),
                                      testing::makeApp(QStringLiteral("org.example.Gimp"), QStringLiteral("GIMP")),
                                      testing::makeApp(QStringLiteral("org.example.Zed"), QStringLiteral("Zed"))});
                    }},
        SidebarEdit{"RemoveTheFirst", [](auto &store, const auto &apps) { store.remove(apps.at(1)); }},
        SidebarEdit{"RemoveAll",
                    [](auto &store, const auto &apps) {
                        // Emptying the store replaces the section with the empty-state card. The
                        // global row is then the one row present both before and after, and it
                        // must keep its widget.
                        for (const auto &app : apps) {
                            store.remove(app);
                        }
                    }},
        SidebarEdit{"RemoveAllThenAddOne",
                    [](auto &store, const auto &apps) {
                        for (const auto &app : apps) {
                            store.remove(app);
                        }
                        // Files returns with the same text it had before, so the lookup by text
                        // would find its old widget and demand it back. The false below turns that
                        // demand off, since the row was removed in between.
                        store.add(apps.at(0));
                    },
                    false},
        SidebarEdit{"RenameMovesTheRow",
                    [](auto &store, const auto &apps) {
                        store.remove(apps.at(1));
                        // Keeps the identifier and changes the name, so the row's object name
                        // stays the same while its text and its place in the order change.
                        store.add(testing::makeApp(apps.at(1).bundleIdentifier, QStringLiteral("Zzz Browser")));
                    }},
        SidebarEdit{"RenamedRowComesBackAmongNewOnes",
                    [](auto &store, const auto &apps) {
                        store.remove(apps.at(2));
                        // The names in order are then Abacus, Abc Terminal, Files, Firefox, GIMP.
                        // The known identifier returns between new ones in one change, and the
                        // rows of Files and Firefox still have to survive it.
                        store.addAll({testing::makeApp(QStringLiteral("org.example.Abc"), QStringLiteral("Abacus")),
                                      testing::makeApp(apps.at(2).bundleIdentifier, QStringLiteral("Abc Terminal")),
                                      testing::makeApp(QStringLiteral("org.example.Gimp"), QStringLiteral("GIMP"))});
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

// At the store's bound a change makes the first rows at once and the others when they come into view, each as the
// store and the selection stand when it is made.
TEST_F(ApplicationSidebarViewTest, ManyApplicationsMakeTheirRowsAsTheyComeIntoView) {
    QList<AppInfo> many;
    for (int index = 0; index < 300; ++index) {
        // Pads the number to three digits, so 7 becomes 007 and sorting by name equals sorting by
        // number. With the global row and the header in front, application n sits at row n + 2,
        // and number 299 is the last one at row 301.
        const QString number = QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0'));
        many.append(makeApp(QStringLiteral("org.example.app") + number, QStringLiteral("Application ") + number));
    }
    apps->addAll(many);
    ApplicationSidebarView view(services, selection.binding());
    view.resize(260, 520);
    view.show();
    QApplication::processEvents();
    scheduler.runPending();
    // Gives null both for a row that has no widget yet and for a row of another kind. The global
    // row and the header therefore do not count as made in the loop below.
    const auto rowAt = [&view](int row) {
        return qobject_cast<ApplicationListRow *>(view.list()->itemWidget(view.list()->item(row)));
    };
    const int lastRow = view.list()->count() - 1;
    ASSERT_NE(rowAt(2), nullptr) << "the first rows at once";
    EXPECT_EQ(rowAt(lastRow), nullptr) << "not every row in one turn";
    int made = 0;
    for (int row = 0; row <= lastRow; ++row) {
        made += rowAt(row) ? 1 : 0;
    }
    // Whole rows that fit into the viewport, taken from the height of the first application row.
    // With a viewport of 400 and rows of 40, 10 fit and the limit is 30; with rows of 20, 20 fit
    // and the limit is 40. The floor of 30 leaves room for a fixed first batch when few rows fit.
    const int shown = view.list()->viewport()->height() / view.list()->visualItemRect(view.list()->item(2)).height();
    EXPECT_LE(made, std::max(2 * shown, 30)) << "rows off screen wait: " << shown << " shown";

    // Selected and switched off while its row waits, then scrolled into view.
    selection.setSelection(SidebarSelection::app(many.back()));
    apps->setEnabled(false, many.back());
    QApplication::processEvents();
    scheduler.runPending();
    // The scheduler is not run after scrolling, so the row has to be there once Qt's own events
    // are handled.
    view.list()->scrollToBottom();
    QApplication::processEvents();
    auto *last = rowAt(lastRow);
    ASSERT_NE(last, nullptr) << "made as it comes into view";
    EXPECT_EQ(last->model().app.bundleIdentifier, many.back().bundleIdentifier);
    EXPECT_TRUE(last->model().isSelected);
    EXPECT_FALSE(last->model().app.isEnabled);
    EXPECT_EQ(view.list()->visualItemRect(view.list()->item(lastRow)).height(),
              view.list()->visualItemRect(view.list()->item(2)).height())
        << "a waiting row keeps the height of a made one, so the list scrolls as it will look";

    // Removed while its row waits: no row is made for it.
    apps->remove(many.at(150));
    QApplication::processEvents();
    scheduler.runPending();
    // Application 150 was at row 152. With it gone, row 150 holds application 148 and row 152
    // holds application 151, so scrolling here brings the place of the removed row into view,
    // where a leftover would be made.
    view.list()->scrollToItem(view.list()->item(150));
    QApplication::processEvents();
    for (int row = 0; row < view.list()->count(); ++row) {
        if (auto *made = rowAt(row)) {
            EXPECT_NE(made->model().app.bundleIdentifier, many.at(150).bundleIdentifier);
        }
    }
}

// Names come from desktop entries and windows; no row, tool tip or menu of the sidebar may read them as markup.
TEST_F(ApplicationSidebarViewTest, ShowsHostileApplicationNamesAsPlainText) {
    // The same name arrives by three routes: a registered application, a disabled one, and one
    // that is running but not registered. Each is shown in a different way, so each needs its own
    // entry.
    const AppInfo hostile = makeApp(QStringLiteral("org.example.Hostile"), testing::hostileName);
    const AppInfo hostileDisabled = makeApp(QStringLiteral("org.example.Off"), testing::hostileName, false);
    apps->add(hostile);
    apps->add(hostileDisabled);
    running->setRunningApps({makeApp(QStringLiteral("org.example.Running"), testing::hostileName), hostile});
    ApplicationSidebarView view(services, selection.binding());
    view.resize(260, 520);
    view.show();
    QApplication::processEvents();

    std::unique_ptr<QMenu> menu(
        view.contextMenuForItem(itemNamed(view, QStringLiteral("sidebar-app-row-org.example.Hostile"))));
    ASSERT_NE(menu, nullptr);
    view.addMenu()->clear();
    Q_EMIT view.addMenu()->aboutToShow();
    // The final check passes on an empty list of findings, so this first proves that the menu
    // really holds the entry whose text is to be examined.
    ASSERT_NE(findAction(view.addMenu(), QStringLiteral("sidebar-add-running-org.example.Running")), nullptr);

    const QStringList findings = testing::richTextFindings(view, {menu.get(), view.addMenu()});
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The add menu follows the running applications only while it is open: an application that launches or ends then
// shows at once, and the item the user is on stays active.
TEST_F(ApplicationSidebarViewTest, TheOpenAddMenuFollowsLaunchesAndEndsAndNothingIsFollowedOnceClosed) {
    const AppInfo calculator = makeApp(QStringLiteral("org.gnome.Calculator"), QStringLiteral("Calculator"));
    running->setRunningApps({firefox});
    ApplicationSidebarView view(services, selection.binding());
    view.show();
    QApplication::processEvents();
    // Counts who is listening to the running applications. It must be zero before the menu has
    // been opened, even though the view is already shown.
    EXPECT_EQ(running->observers(), 0);

    // popup returns at once, unlike exec, so the test can go on changing the running applications
    // while the menu is open.
    view.addMenu()->popup(view.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(view.addMenu()->isVisible());
    EXPECT_EQ(running->observers(), 1);
    auto *onFirefox = findAction(view.addMenu(), QStringLiteral("sidebar-add-running-firefox-esr"));
    ASSERT_NE(onFirefox, nullptr);
    view.addMenu()->setActiveAction(onFirefox);
    running->setRunningApps({calculator, firefox});
    // No events are processed since the change, so the menu has to be up to date by the time
    // setRunningApps returns.
    EXPECT_NE(findAction(view.addMenu(), QStringLiteral("sidebar-add-running-org.gnome.Calculator")), nullptr);
    ASSERT_NE(view.addMenu()->activeAction(), nullptr);
    // Compared by name and not with the earlier pointer, since an update may replace the action as
    // long as the same entry stays active.
    EXPECT_EQ(view.addMenu()->activeAction()->objectName(), QStringLiteral("sidebar-add-running-firefox-esr"));
    running->setRunningApps({calculator});
    EXPECT_EQ(findAction(view.addMenu(), QStringLiteral("sidebar-add-running-firefox-esr")), nullptr);

    view.addMenu()->hide();
    EXPECT_EQ(running->observers(), 0);
    // Changed while nobody listens. The menu last showed the calculator alone, so finding Firefox
    // after the next opening proves that the list was read again.
    running->setRunningApps({firefox});
    view.addMenu()->popup(view.mapToGlobal(QPoint(0, 0)));
    EXPECT_NE(findAction(view.addMenu(), QStringLiteral("sidebar-add-running-firefox-esr")), nullptr)
        << "read as it opens";
    view.addMenu()->hide();
}

// Names stored by older versions kept direction overrides and line separators; the row shows them without.
TEST_F(ApplicationSidebarViewTest, ARowShowsAStoredNameWithoutHiddenLayoutCharacters) {
    // Three characters have to go: the right-to-left override U+202E, the line separator U+2028
    // and the zero width space U+200B. The ordinary space after the separator stays, so the pieces
    // Ev, il and Editor join to "Evil Editor".
    apps->add(makeApp(QStringLiteral("org.example.Stored"), QString::fromUtf16(u"Ev\u202Eil\u2028 Editor\u200B")));
    ApplicationSidebarView view(services, selection.binding());
    view.resize(260, 520);
    view.show();
    QApplication::processEvents();

    auto *row = view.list()->itemWidget(itemNamed(view, QStringLiteral("sidebar-app-row-org.example.Stored")));
    ASSERT_NE(row, nullptr);
    QStringList shown;
    for (const auto *label : row->findChildren<QLabel *>()) {
        shown.append(label->text());
    }
    // contains on a string list compares whole entries, so one label must hold exactly this name;
    // a label with extra characters around it would not pass.
    EXPECT_TRUE(shown.contains(QStringLiteral("Evil Editor"))) << shown.join(u'|').toStdString();
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Evil Editor"));
}

// Names of every script show as they are spelled: the non-joiner of a Persian name, the joiner of a Malayalam
// chillu and the joiners of an emoji sequence stay in the row's text and its accessible name.
TEST_F(ApplicationSidebarViewTest, RowsShowNamesWithTheirJoinersAndMarks) {
    // The counterpart to the test above: these invisible characters carry meaning and must
    // survive. They are the non-joiner U+200C, the joiner U+200D, the variation selector U+FE0F
    // and the left-to-right mark U+200E, which sets a direction without overriding it.
    const QHash<QString, QString> names{
        {QStringLiteral("org.gnome.Nautilus"), QString::fromUtf16(u"مدیر پرونده\u200Cهای تونار")},
        {QStringLiteral("org.example.Malayalam"), QString::fromUtf16(u"ഫയല്\u200D മാനേജര്\u200D")},
        {QStringLiteral("org.example.Emoji"),
         QString::fromUtf16(u"\U0001F468\u200D\U0001F4BB Code \U0001F3F3\uFE0F\u200D\U0001F308")},
        {QStringLiteral("org.example.Hebrew"), QString::fromUtf16(u"עורך \u200EPDF")},
    };
    // QHash has no fixed order, so the identifiers are listed again to add the applications in the
    // same order on each run. The checking loop below can follow the hash because it finds each
    // row by its key.
    for (const auto &id : {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("org.example.Malayalam"),
                           QStringLiteral("org.example.Emoji"), QStringLiteral("org.example.Hebrew")}) {
        apps->add(makeApp(id, names.value(id)));
    }
    ApplicationSidebarView view(services, selection.binding());
    view.resize(300, 420);
    view.show();
    QApplication::processEvents();

    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        auto *row = view.list()->itemWidget(itemNamed(view, QStringLiteral("sidebar-app-row-") + it.key()));
        ASSERT_NE(row, nullptr) << it.key().toStdString();
        QStringList shown;
        for (const auto *label : row->findChildren<QLabel *>()) {
            shown.append(label->text());
        }
        EXPECT_TRUE(shown.contains(it.value())) << shown.join(u'|').toStdString();
        EXPECT_EQ(row->accessibleName(), it.value());
    }
    const QString directory = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
    QDir().mkpath(directory);
    EXPECT_TRUE(view.grab().save(directory + QStringLiteral("/sidebar-names.png")));
}

// Nothing is added to the store here. The section header has to vanish together with the
// application rows, leaving exactly the global row and the card.
TEST_F(ApplicationSidebarViewTest, WithoutApplicationsShowsTheCardInsteadOfASection) {
    ApplicationSidebarView view(services, selection.binding());
    view.resize(260, 520);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(rowKeys(view).join(u','), QStringLiteral("sidebar-global-row,sidebar-empty-state"));
    auto *card = view.list()->findChild<ui::EmptyStateCard *>(QStringLiteral("sidebar-empty-state"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleLabel()->text(), text(QStringLiteral("no.apps.yet"), QStringLiteral("Localizable")));
    const QString directory = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
    QDir().mkpath(directory);
    EXPECT_TRUE(view.grab().save(directory + QStringLiteral("/sidebar-empty.png")));
}

TEST_F(ApplicationSidebarViewTest, ChoosingARowWritesTheBindingAndTheBindingMovesTheRow) {
    addSampleApps();
    ApplicationSidebarView view(services, selection.binding());
    view.list()->setCurrentItem(itemNamed(view, QStringLiteral("sidebar-app-row-firefox-esr")));
    // Checked without processing events, in this direction and in the other: the list and the
    // binding have to agree as soon as the call returns.
    EXPECT_EQ(selection.selection(), SidebarSelection::app(firefox));

    selection.setSelection(SidebarSelection::global());
    EXPECT_EQ(view.list()->currentRow(), 0);
    selection.setSelection(std::nullopt);
    // No selection is a state of its own. The list must then have no current row and must not fall
    // back to the global one.
    EXPECT_EQ(view.list()->currentItem(), nullptr);

    // A store change rebuilds the rows and keeps the selection on the renamed application.
    selection.setSelection(SidebarSelection::app(firefox));
    apps->setEnabled(false, firefox);
    // The item is looked up again after the edit because the change may have replaced it.
    EXPECT_EQ(view.list()->currentItem(), itemNamed(view, QStringLiteral("sidebar-app-row-firefox-esr")));
    EXPECT_EQ(selection.selection(), SidebarSelection::app(firefox));
}

TEST_F(ApplicationSidebarViewTest, DeletingThroughTheContextMenuAsksFirst) {
    addSampleApps();
    selection.setSelection(SidebarSelection::app(firefox));
    ApplicationSidebarView view(services, selection.binding());
    view.show();

    std::unique_ptr<QMenu> menu(
        view.contextMenuForItem(itemNamed(view, QStringLiteral("sidebar-app-row-firefox-esr"))));
    ASSERT_NE(menu, nullptr);
    auto *remove = findAction(menu.get(), QStringLiteral("sidebar-app-delete"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    // The box is there as soon as trigger returns, so asking does not block and the test can press
    // its buttons itself.
    ASSERT_NE(view.deleteConfirmationBox(), nullptr);
    EXPECT_TRUE(view.deleteConfirmationBox()->text().contains(QStringLiteral("Firefox")));
    auto *confirm =
        view.deleteConfirmationBox()->findChild<QPushButton *>(QStringLiteral("sidebar-delete-confirmation-delete"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(view.deleteConfirmationBox()->text().startsWith(confirm->text() + u' '))
        << "the button answers the question with its own verb";

    confirm->click();
    QApplication::processEvents();
    EXPECT_FALSE(apps->contains(firefox.bundleIdentifier));
    // The deleted application was the selected one. The selection moves to the global row, so it
    // neither names a missing application nor becomes empty.
    EXPECT_EQ(selection.selection(), SidebarSelection::global());
    EXPECT_EQ(view.deleteConfirmationBox(), nullptr);
    EXPECT_EQ(itemNamed(view, QStringLiteral("sidebar-app-row-firefox-esr")), nullptr);
}

TEST_F(ApplicationSidebarViewTest, CancellingTheResetChangesNothing) {
    ApplicationSidebarView view(services, selection.binding());
    view.show();
    // Gives the reset something to undo; with the keys left at their default, an unwanted reset of
    // them could pass unseen.
    view.viewModel().setGlobalRequiredModifierKeys(RequiredModifierKeys::shift());
    view.viewModel().requestGlobalReset();
    ASSERT_NE(view.resetConfirmationBox(), nullptr);
    view.resetConfirmationBox()->reject();
    QApplication::processEvents();
    EXPECT_EQ(countingGestures->resets, 0);
    EXPECT_EQ(view.viewModel().globalRequiredModifierKeys(), RequiredModifierKeys::shift());
    EXPECT_FALSE(view.viewModel().showingGlobalResetConfirmation());
}

TEST_F(ApplicationSidebarViewTest, APreviewOpensTheConfirmationSheetWhoseOutcomeTheSidebarShows) {
    ApplicationSidebarView view(services, selection.binding());
    view.show();
    // Set before the import is applied, so the outcome counts as a success with content and leads
    // to the information box checked below.
    importExport->report.gesturesAdded = 1;
    view.viewModel().setImportPreview(previewWithContent());
    ASSERT_NE(view.importSheet(), nullptr);
    ASSERT_NE(view.importSheet()->confirmationView(), nullptr);

    view.importSheet()->confirmationView()->importButton()->click();
    // The click marks the import as running, but the work waits in the scheduler. Until runPending
    // is called the view is held in this state, which makes it possible to check it.
    EXPECT_TRUE(view.viewModel().isApplyingImport());
    scheduler.runPending();
    QApplication::processEvents();
    EXPECT_EQ(importExport->appliedPreviews.size(), 1);
    EXPECT_FALSE(view.viewModel().isApplyingImport());
    EXPECT_FALSE(view.viewModel().importPreview().has_value());
    EXPECT_EQ(view.importSheet(), nullptr);

    ASSERT_NE(view.alertBox(), nullptr);
    EXPECT_EQ(view.alertBox()->text(), text(QStringLiteral("import.success.title"), QStringLiteral("Localizable")));
    EXPECT_EQ(view.alertBox()->icon(), QMessageBox::Information);
    // Qt's own object name for the label that holds a message box's informative text. The label
    // exists only when such a text is set, so finding it also proves that there is one.
    auto *informative = view.alertBox()->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    ASSERT_EQ(view.alertBox()->buttons().size(), 1);
    EXPECT_EQ(view.alertBox()->buttons().first()->text(), text(QStringLiteral("shared.common.button.ok")));
    view.alertBox()->buttons().first()->click();
    QApplication::processEvents();
    // Closing the box must clear the alert in the view model as well, or the two would disagree
    // about whether an alert is open.
    EXPECT_FALSE(view.viewModel().importExportAlert().has_value());
}

TEST_F(ApplicationSidebarViewTest, ClosingTheSheetDropsThePreviewUnapplied) {
    ApplicationSidebarView view(services, selection.binding());
    view.show();
    view.viewModel().setImportPreview(previewWithContent());
    ASSERT_NE(view.importSheet(), nullptr);
    view.importSheet()->reject();
    QApplication::processEvents();
    // Runs whatever might have been queued, so the empty list of applied previews means that
    // closing queued no import, and not that one is still waiting.
    scheduler.runPending();
    EXPECT_FALSE(view.viewModel().importPreview().has_value());
    EXPECT_TRUE(importExport->appliedPreviews.isEmpty());
    EXPECT_EQ(view.alertBox(), nullptr);
}

TEST_F(ApplicationSidebarViewTest, TheGearOpensTheGeneralSettingsPage) {
    ApplicationSidebarView view(services, selection.binding());
    EXPECT_EQ(view.footer()->settingsButton()->toolTip(), text(QStringLiteral("shared.common.action.opensettings")));
    EXPECT_EQ(view.footer()->settingsButton()->accessibleName(),
              text(QStringLiteral("shared.common.action.opensettings")));
    view.footer()->settingsButton()->click();
    // One click has two effects: it picks the page and asks for the settings window. The fixture
    // records the window's identifier, so the test can check the request.
    EXPECT_EQ(navigator.destination(), SettingsCategory::general);
    EXPECT_EQ(openedWindows, QStringList{AppConfiguration::Windows::settingsIdentifier});
}

} // namespace
} // namespace sorvel::features

namespace sorvel::features {
namespace {

TEST_F(ApplicationSidebarViewTest, ArrowKeysMoveTheSelectionOverTheRowsThatCanBeSelected) {
    addSampleApps();
    model.reset();
    ApplicationSidebarView view(services, selection.binding());
    view.resize(260, 520);
    view.show();
    view.list()->setFocus();
    // sendEvent delivers the key straight to the list and returns when it has been handled, so the
    // selection can be read on the next line whether or not the window is active.
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view.list(), &event);
    };
    // Reduces the selection to one string. The order of the checks matters: an empty selection
    // cannot be asked anything, and the global one is sorted out before the application is read.
    const auto selectedKey = [&] {
        const auto current = selection.selection();
        return !current              ? QStringLiteral("none")
               : current->isGlobal() ? QStringLiteral("global")
                                     : current->appInfo()->bundleIdentifier;
    };
    ASSERT_EQ(selectedKey(), u"global");
    press(Qt::Key_Down);
    EXPECT_EQ(selectedKey(), u"org.gnome.Nautilus") << "the section header is passed over";
    press(Qt::Key_Down);
    EXPECT_EQ(selectedKey(), u"firefox-esr");
    // The first press goes from Firefox to Files, the second from Files over the header to the
    // global row. The header is thus passed over upwards as well as downwards.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(selectedKey(), u"global");
    press(Qt::Key_End);
    EXPECT_EQ(selectedKey(), u"org.gnome.Terminal");
}

} // namespace
} // namespace sorvel::features
