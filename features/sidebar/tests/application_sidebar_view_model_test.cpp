/*
 * Exercises the sidebar's view model as a whole: what rows and menus show, and what their actions
 * do to the application store, gestures, selection and settings. The fixture wires the model to
 * in-memory stores and scripted services; a test prepares these, triggers a menu item or calls the
 * model, and reads the stores back. Menu items are addressed by position, with separators counted,
 * so changing a menu's order shifts the indices used across the tests. Rows and menu items
 * describe the moment they were made and are requested again after a change.
 */
#include "features/sidebar/application_registration_coordinator.h"
#include "features/sidebar/application_selection.h"

#include "sidebar_test_fixture.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/ui/symbol_icons.h"

#include <gtest/gtest.h>

namespace sorvel::features {
namespace {

using testing::makeApp;
using testing::SidebarFixture;

// Separators become "---", so one comparison checks both order and grouping. Children are not
// descended into; a section or submenu contributes its own title alone.
QStringList titles(const QList<SidebarMenuItem> &items) {
    QStringList result;
    for (const auto &item : items) {
        result.append(item.kind == SidebarMenuItem::Kind::separator ? QStringLiteral("---") : item.title);
    }
    return result;
}

class ApplicationSidebarViewModelTest : public ::testing::Test, public SidebarFixture {
protected:
    const AppInfo files = makeApp(QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files"));
    const AppInfo firefox = makeApp(QStringLiteral("firefox-esr"), QStringLiteral("Firefox"));
};

TEST_F(ApplicationSidebarViewModelTest, SortsByNameIgnoringCaseThenByIdentifierAndListsDisabledApps) {
    // "Zed" and "zed" are equal without case, so the identifier decides and b.one comes before
    // b.two, the reverse of the input order. A case-sensitive sort would put "Zed" before "beta".
    // The disabled entry takes its normal place and is not dropped.
    const QList<AppInfo> apps = {
        makeApp(QStringLiteral("b.two"), QStringLiteral("Zed"), false),
        makeApp(QStringLiteral("b.one"), QStringLiteral("zed")),
        makeApp(QStringLiteral("a.beta"), QStringLiteral("beta")),
        makeApp(QStringLiteral("a.alpha"), QStringLiteral("Alpha")),
    };
    QStringList order;
    for (const auto &app : ApplicationSidebarViewModel::sortedApps(apps)) {
        order.append(app.bundleIdentifier);
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("a.alpha"), QStringLiteral("a.beta"), QStringLiteral("b.one"),
                                  QStringLiteral("b.two")}));
}

TEST_F(ApplicationSidebarViewModelTest, RowsCarryIdentityOpacityAndHints) {
    const auto disabled =
        makeApp(QStringLiteral("x"), QStringLiteral("X"), false,
                RequiredModifierKeys({RequiredModifierKeys::Key::command, RequiredModifierKeys::Key::shift}));
    const auto row = model->applicationRow(disabled);
    // The identity joins the identifier, the keys as a number and the enabled flag, so it changes
    // whenever one of them does. Command with Shift gives 9 and disabled gives 0; the plain row
    // further down ends in 0 for no keys and 1 for enabled.
    EXPECT_EQ(row.identity, QStringLiteral("x-9-0"));
    EXPECT_EQ(row.modifierIcons, (QStringList{QStringLiteral("command"), QStringLiteral("shift")}));
    EXPECT_DOUBLE_EQ(row.iconOpacity, 0.5);
    EXPECT_DOUBLE_EQ(row.nameOpacity, 0.55);
    // This row also has keys, so the disabled state takes precedence over them in the hint. An
    // enabled row names its keys, or the text for none.
    EXPECT_EQ(row.accessibilityHint, text(QStringLiteral("shared.sidebar.row.status.disabled")));
    EXPECT_EQ(row.statusMark, u"Off") << "a disabled application is marked, not only dimmed";

    const auto plain = model->applicationRow(files);
    EXPECT_EQ(plain.identity, QStringLiteral("org.gnome.Nautilus-0-1"));
    EXPECT_TRUE(plain.modifierIcons.isEmpty());
    EXPECT_DOUBLE_EQ(plain.iconOpacity, 1.0);
    EXPECT_TRUE(plain.statusMark.isEmpty());
    EXPECT_EQ(plain.accessibilityHint, text(QStringLiteral("shared.common.value.none")));

    auto withKeys = files;
    withKeys.requiredModifierKeys =
        RequiredModifierKeys({RequiredModifierKeys::Key::command, RequiredModifierKeys::Key::shift});
    // The Command key is labelled Ctrl on this platform, so the label does not follow the name
    // used in code.
    EXPECT_EQ(model->applicationRow(withKeys).accessibilityHint, QStringLiteral("Ctrl+Shift"));
}

TEST_F(ApplicationSidebarViewModelTest, GlobalRowFollowsTheGlobalKeysAndTheSelection) {
    // Relies on the fixture starting with the global entry selected and no global keys set.
    auto row = model->globalRow();
    EXPECT_TRUE(row.isSelected);
    EXPECT_TRUE(row.requiredModifiers.isEmpty());
    EXPECT_EQ(row.accessibilityLabel, text(QStringLiteral("shared.common.scope.allapps")) + QStringLiteral(" \u2013 ") +
                                          text(QStringLiteral("shared.common.value.none")));
    EXPECT_EQ(ApplicationSidebarViewModel::globalRowIdentity(model->globalRequiredModifierKeys()), QStringLiteral("0"));

    int announcements = 0;
    QObject::connect(model.get(), &ApplicationSidebarViewModel::globalModifierKeysChanged, [&] { ++announcements; });
    model->setGlobalRequiredModifierKeys(RequiredModifierKeys::option());
    EXPECT_EQ(announcements, 1);
    // The row is a copy made earlier, so it has to be fetched again to see the new keys.
    row = model->globalRow();
    EXPECT_EQ(row.requiredModifiers, QStringList{QStringLiteral("option")});
    EXPECT_EQ(row.modifierDescription, QStringLiteral("Alt"));

    // No selection at all is a state of its own and must not count as the global entry.
    selection.setSelection(std::nullopt);
    EXPECT_FALSE(model->globalRow().isSelected);
    EXPECT_FALSE(model->isGlobalSelected());
}

TEST_F(ApplicationSidebarViewModelTest, RegisteringSelectsTheStoredEntryAndNeverAddsTwice) {
    // Same identifier as the chosen application but another name and other keys, so the checks can
    // tell which of the two records was selected.
    auto stored = files;
    stored.displayName = QStringLiteral("My Files");
    stored.requiredModifierKeys = RequiredModifierKeys::shift();
    apps->add(stored);

    // Chosen again: the stored entry (its name and keys) is selected and nothing is added.
    bool answer = false;
    // Passed by address below, so it needs a name and must live through the call.
    const auto binding = selection.binding();
    ApplicationRegistrationCoordinator::registerApp(files, appsBox, &binding,
                                                    [&](bool registered) { answer = registered; });
    // True means that the application is in the store now, not that this call added it.
    EXPECT_TRUE(answer);
    EXPECT_EQ(apps->apps().size(), 1);
    ASSERT_TRUE(selection.selection()->appInfo().has_value());
    // Compares with the stored record: selecting the freshly chosen one would show its default
    // name and no keys.
    EXPECT_TRUE(selection.selection()->appInfo()->isIdenticalTo(stored));

    model->registerApplication(firefox);
    EXPECT_TRUE(apps->contains(firefox.bundleIdentifier));
    EXPECT_EQ(selection.selection(), SidebarSelection::app(firefox));
}

TEST_F(ApplicationSidebarViewModelTest, AnApplicationPastTheStoreWideBoundIsNotAddedAndTheUserIsToldWhy) {
    apps->add(files);
    // One application is stored already, so the bound is reached and a second must be refused.
    apps->maximumApplications = 1;
    model->registerApplication(firefox);
    EXPECT_FALSE(apps->contains(firefox.bundleIdentifier));
    ASSERT_TRUE(model->importExportAlert());
    EXPECT_TRUE(model->importExportAlert()->isFailure);
    EXPECT_EQ(model->importExportAlert()->title, text(QStringLiteral("shared.sidebar.add.storage.full.title")));
    EXPECT_EQ(model->importExportAlert()->message, u"Sorvel keeps at most 1 applications.")
        << model->importExportAlert()->message.toStdString();
    // A refused application must not become selected, since no stored entry would stand behind the
    // selection.
    EXPECT_EQ(selection.selection(), SidebarSelection::global());

    // One already registered is selected as before.
    model->registerApplication(files);
    EXPECT_EQ(selection.selection(), SidebarSelection::app(files));
}

TEST_F(ApplicationSidebarViewModelTest, ARefusedRegistrationChangesNothing) {
    // A store that refuses every addition.
    class RefusingStore final : public RegisteredAppsStoreProtocol {
    public:
        AppInfoSet apps() const override { return {}; }
        std::optional<AppInfo> app(const QString &) const override { return std::nullopt; }
        // Refuses while also reporting that the application is not contained, so the refusal
        // cannot be taken for "already registered".
        bool add(const AppInfo &) override { return false; }
        void remove(const AppInfo &) override {}
        void ensureDefaultApps() override {}
        bool setEnabled(bool, const AppInfo &) override { return false; }
        void setModifierKeys(RequiredModifierKeys, const AppInfo &) override {}
        bool contains(const QString &) const override { return false; }
        foundation::ObservationToken observeWillChange(std::function<void()>) override { return {}; }
        foundation::ObservationToken observeDidChange(std::function<void()>) override { return {}; }
    } refusing;
    // Optional, so that a callback that never ran differs from one that answered false.
    std::optional<bool> answer;
    const auto binding = selection.binding();
    ApplicationRegistrationCoordinator::registerApp(firefox, refusing, &binding, [&](bool added) { answer = added; });
    EXPECT_EQ(answer, false);
    EXPECT_EQ(selection.selection(), SidebarSelection::global());
    // Counts writes rather than comparing values: writing the same selection again would go
    // unnoticed in the check above.
    EXPECT_EQ(selection.writes(), 0);
}

TEST_F(ApplicationSidebarViewModelTest, AddMenuOffersChooseThenRunningAppsWithRegisteredOnesDisabled) {
    auto items = model->addMenuItems();
    // With nothing running there is no section at all, rather than an empty one with a header.
    EXPECT_EQ(titles(items), QStringList{text(QStringLiteral("shared.sidebar.add.choose.application"))});

    apps->add(files);
    // Firefox is not registered and Files is, so one entry can be chosen and the other is shown
    // disabled with a note.
    running->setRunningApps({firefox, files});
    items = model->addMenuItems();
    ASSERT_EQ(items.size(), 2);
    const auto &section = items.at(1);
    EXPECT_EQ(section.kind, SidebarMenuItem::Kind::section);
    EXPECT_EQ(section.title, text(QStringLiteral("shared.sidebar.add.running.header")));
    ASSERT_EQ(section.children.size(), 2);
    // The running applications' own order.
    EXPECT_EQ(section.children.at(0).title, QStringLiteral("Firefox"));
    EXPECT_TRUE(section.children.at(0).enabled);
    EXPECT_TRUE(section.children.at(0).detail.isEmpty());
    EXPECT_EQ(section.children.at(0).applicationIcon, firefox.bundleIdentifier);
    EXPECT_FALSE(section.children.at(1).enabled);
    EXPECT_EQ(section.children.at(1).detail,
              text(QStringLiteral("shared.sidebar.add.running.registered"), QStringLiteral("Localizable")));

    // The action itself must do nothing for a registered application; the disabled look alone
    // would not stop a direct trigger.
    section.children.at(1).trigger();
    EXPECT_EQ(selection.selection(), SidebarSelection::global());
    section.children.at(0).trigger();
    EXPECT_TRUE(apps->contains(firefox.bundleIdentifier));
    EXPECT_EQ(selection.selection(), SidebarSelection::app(firefox));
}

TEST_F(ApplicationSidebarViewModelTest, ChooseApplicationRegistersWhatTheProviderPicks) {
    // The first request is answered with a cancel and the second with an application, so one menu
    // covers both outcomes.
    selector.answers = {std::nullopt, firefox};
    const auto items = model->addMenuItems();
    items.at(0).trigger();
    EXPECT_TRUE(apps->apps().isEmpty());
    // The item made before the cancel is used again: each trigger asks the provider anew.
    items.at(0).trigger();
    EXPECT_EQ(selector.requests, 2);
    EXPECT_TRUE(apps->contains(firefox.bundleIdentifier));
    EXPECT_EQ(selection.selection(), SidebarSelection::app(firefox));
}

TEST_F(ApplicationSidebarViewModelTest, WithoutAProviderChoosingDoesNothing) {
    services.applicationSelector = nullptr;
    // Built after the selector is removed from the services. The menu entry is still there, so
    // triggering it has to cope with the missing provider.
    ApplicationSidebarViewModel bare(services, selection.binding());
    bare.addMenuItems().at(0).trigger();
    EXPECT_TRUE(apps->apps().isEmpty());
    EXPECT_EQ(selection.writes(), 0);
}

TEST_F(ApplicationSidebarViewModelTest, SelectionServiceAsksForAnEntryInTheApplicationsFolder) {
    testing::RecordingOpenPanelProvider panel;
    // The outer optional tells whether the callback ran, the inner one whether an application was
    // chosen. A cancel must give a filled outer and an empty inner value.
    std::optional<std::optional<AppInfo>> answer;
    ApplicationSelectionService::selectApplication(
        panel, strings, [&](const AsyncResult<std::optional<AppInfo>> &r) { answer = r.value(); });
    // No answer is queued, so the panel records the configuration and reports a cancel.
    ASSERT_EQ(panel.requests.size(), 1);
    const auto &configuration = panel.requests.first();
    EXPECT_EQ(configuration.allowedContentTypes, QList<ContentType>{ContentType::application()});
    EXPECT_EQ(configuration.directoryURL, ApplicationSelectionService::applicationsFolder());
    EXPECT_EQ(configuration.title, text(QStringLiteral("select.application")));
    EXPECT_EQ(configuration.prompt, text(QStringLiteral("shared.common.button.select")));
    EXPECT_FALSE(configuration.message.has_value());
    EXPECT_FALSE(configuration.canChooseDirectories);
    EXPECT_TRUE(configuration.canChooseFiles);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
}

TEST_F(ApplicationSidebarViewModelTest, ApplicationMenuItemsInOrderWithTheToggleOfTheRowsCopy) {
    apps->add(files);
    auto items = model->applicationContextMenu(files);
    EXPECT_EQ(titles(items), (QStringList{text(QStringLiteral("shared.sidebar.modifiers.title")), QStringLiteral("---"),
                                          text(QStringLiteral("shared.common.button.disable")), QStringLiteral("---"),
                                          text(QStringLiteral("shared.sidebar.context.import.file")),
                                          text(QStringLiteral("shared.sidebar.toolbar.export")), QStringLiteral("---"),
                                          text(QStringLiteral("shared.common.button.delete"))}));
    EXPECT_EQ(items.at(2).symbolName, QStringLiteral("slash.circle"));
    EXPECT_EQ(items.at(4).toolTip, text(QStringLiteral("shared.sidebar.context.import.file.help")));
    EXPECT_TRUE(items.at(7).destructive);

    // The menu was made from an enabled copy, so its toggle disables the stored application.
    items.at(2).trigger();
    EXPECT_FALSE(apps->app(files.bundleIdentifier)->isEnabled);

    // The toggle's title follows the record handed in, so the updated one has to be read from the
    // store; the old copy would still offer to disable.
    const auto disabled = *apps->app(files.bundleIdentifier);
    items = model->applicationContextMenu(disabled);
    EXPECT_EQ(items.at(2).title, text(QStringLiteral("shared.common.button.enable")));
    // The toggle is a plain command whose title names what it will do, not a check item that shows
    // the current state.
    EXPECT_FALSE(items.at(2).checkable || items.at(2).checked);
    // Menus draw an item's icon in the check column: a tick there would read as "already enabled".
    for (const auto &themeName : ui::symbolThemeIconNames(items.at(2).symbolName)) {
        EXPECT_FALSE(themeName.startsWith(u"object-select") || themeName.startsWith(u"emblem-ok"))
            << themeName.toStdString();
    }
    items.at(2).trigger();
    EXPECT_TRUE(apps->app(files.bundleIdentifier)->isEnabled);
}

TEST_F(ApplicationSidebarViewModelTest, ModifierMenuReadsTheStoredKeysAndStoresTheChoice) {
    apps->add(files);
    // Changes the store alone; the local record still has no keys and so plays the outdated row.
    apps->setModifierKeys(RequiredModifierKeys::control(), files);
    // The row's copy is stale: the menu marks the stored keys.
    const auto menu = model->applicationContextMenu(files).first();
    ASSERT_EQ(menu.kind, SidebarMenuItem::Kind::submenu);
    // One entry for no keys, followed by one for each single key.
    ASSERT_EQ(menu.children.size(), 5);
    QStringList symbols;
    QList<bool> marks;
    for (const auto &option : menu.children) {
        symbols.append(option.symbolName);
        marks.append(option.checked);
    }
    // This local list hides the helper function of the same name for the rest of the test.
    QStringList titles;
    for (const auto &option : menu.children) {
        titles.append(option.title);
    }
    EXPECT_EQ(titles.mid(1), (QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Super"),
                                          QStringLiteral("Shift")}));
    EXPECT_EQ(symbols, (QStringList{QStringLiteral("minus"), QString(), QString(), QString(), QString()}));
    // The stored Control key marks index 3, which is labelled Super, because the Ctrl label at
    // index 1 belongs to Command. Reading the marks by label instead of by key would suggest the
    // wrong entry.
    EXPECT_EQ(marks, (QList<bool>{false, false, false, true, false}));
    EXPECT_EQ(menu.children.first().title, text(QStringLiteral("shared.common.value.none")));

    // Index 4 is Shift. Choosing it replaces the stored key and does not add to it; index 0 then
    // clears the keys.
    menu.children.at(4).trigger();
    EXPECT_EQ(apps->app(files.bundleIdentifier)->requiredModifierKeys, RequiredModifierKeys::shift());
    menu.children.at(0).trigger();
    EXPECT_TRUE(apps->app(files.bundleIdentifier)->requiredModifierKeys.isEmpty());

    // An application that is gone falls back to the row's keys; a set of several keys marks nothing.
    const auto gone =
        makeApp(QStringLiteral("gone"), QStringLiteral("Gone"), true,
                RequiredModifierKeys({RequiredModifierKeys::Key::command, RequiredModifierKeys::Key::option}));
    EXPECT_EQ(model->currentModifierKeys(gone), gone.requiredModifierKeys);
    const auto goneMenu = model->applicationContextMenu(gone);
    // The entry for no keys stays unmarked too, since the set is not empty.
    for (const auto &option : goneMenu.first().children) {
        EXPECT_FALSE(option.checked);
    }
}

TEST_F(ApplicationSidebarViewModelTest, GlobalMenuSetsKeysAsksBeforeResettingAndResetClearsKeysAndGestures) {
    // The items are made once and triggered several times, so their actions have to work on the
    // state at the time of the click.
    const auto items = model->globalContextMenu();
    EXPECT_EQ(titles(items), (QStringList{text(QStringLiteral("shared.sidebar.modifiers.title")), QStringLiteral("---"),
                                          text(QStringLiteral("shared.sidebar.reset.restore.button")),
                                          text(QStringLiteral("shared.sidebar.toolbar.import")),
                                          text(QStringLiteral("shared.sidebar.toolbar.export"))}));
    // Index 1 is labelled Ctrl and stores the Command key.
    items.first().children.at(1).trigger();
    EXPECT_EQ(model->globalRequiredModifierKeys(), RequiredModifierKeys::command());

    // Raises the question only: neither the gestures nor the keys may change until the reset is
    // confirmed.
    items.at(2).trigger();
    EXPECT_TRUE(model->showingGlobalResetConfirmation());
    EXPECT_EQ(countingGestures->resets, 0);
    model->dismissGlobalResetConfirmation();
    EXPECT_EQ(model->globalRequiredModifierKeys(), RequiredModifierKeys::command());

    // An application is selected before the second attempt, to show that resetting the global
    // scope does not move the selection.
    selection.setSelection(SidebarSelection::app(files));
    items.at(2).trigger();
    model->resetGlobalDefaults();
    EXPECT_FALSE(model->showingGlobalResetConfirmation());
    EXPECT_EQ(countingGestures->resets, 1);
    // The empty key set is stored as a value and the entry is not removed, so "none" remains an
    // explicit setting.
    EXPECT_TRUE(defaults.has(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys));
    EXPECT_TRUE(model->globalRequiredModifierKeys().isEmpty());
    EXPECT_EQ(selection.selection(), SidebarSelection::app(files));

    // Already none: still written, still reset.
    model->resetGlobalDefaults();
    EXPECT_EQ(countingGestures->resets, 2);
}

TEST_F(ApplicationSidebarViewModelTest, DeleteCommandAsksForTheSelectedApplicationOnly) {
    apps->add(files);
    // The global entry is selected, so the command has no application to ask about.
    notifications.post(NotificationNames::deleteApp);
    EXPECT_FALSE(model->deleteConfirmation().has_value());

    // Same identifier with an outdated name, which separates what the question displays from what
    // gets deleted.
    auto renamed = files;
    renamed.displayName = QStringLiteral("Old Name");
    selection.setSelection(SidebarSelection::app(renamed));
    // The posted object plays no part: the target comes from the selection.
    notifications.post(NotificationNames::deleteApp, QStringLiteral("ignored object"));
    ASSERT_TRUE(model->deleteConfirmation().has_value());
    // The title names the selection's copy, the deletion removes the stored application.
    EXPECT_TRUE(model->deleteConfirmationTitle().contains(QStringLiteral("Old Name")));
    model->confirmDelete();
    EXPECT_FALSE(apps->contains(files.bundleIdentifier));
    // The deleted application was the selected one, so the selection falls back to the global
    // entry instead of pointing at something that is gone.
    EXPECT_EQ(selection.selection(), SidebarSelection::global());
    EXPECT_FALSE(model->deleteConfirmation().has_value());
}

TEST_F(ApplicationSidebarViewModelTest, DeletingAnotherApplicationKeepsTheSelectionAndDismissingDeletesNothing) {
    apps->add(files);
    apps->add(firefox);
    gestures->add(GestureInfo::make(QStringLiteral("Back"), {pellum::GestureDirection::left}, {},
                                    GestureScope::app(firefox.bundleIdentifier)));
    // One application stays selected while the other is deleted, so a selection reset on every
    // deletion would be noticed.
    selection.setSelection(SidebarSelection::app(files));

    // The last entry of the application menu is the delete command; it asks first and removes
    // nothing yet.
    model->applicationContextMenu(firefox).last().trigger();
    ASSERT_EQ(model->deleteConfirmation()->bundleIdentifier, firefox.bundleIdentifier);
    model->dismissDeleteConfirmation();
    EXPECT_TRUE(apps->contains(firefox.bundleIdentifier));
    EXPECT_FALSE(model->deleteConfirmation().has_value());

    // Asks again, because dismissing cleared the target and a confirmation needs one.
    model->requestDelete(firefox);
    model->confirmDelete();
    EXPECT_FALSE(apps->contains(firefox.bundleIdentifier));
    EXPECT_EQ(selection.selection(), SidebarSelection::app(files));
    // The application's gestures stay stored.
    EXPECT_EQ(gestures->gestures(GestureScope::app(firefox.bundleIdentifier)).size(), 1);
}

TEST_F(ApplicationSidebarViewModelTest, FooterChoosesTheGeneralPageBeforeOpeningTheWindow) {
    // Starts on another page, so the expected one can only come from the call under test.
    navigator.setDestination(SettingsCategory::appearance);
    // Captures the page at the moment the window opens. Checking after the call would also pass if
    // the page were set too late.
    std::optional<SettingsCategory> destinationWhenOpened;
    services.openWindow = [&](const QString &identifier) {
        openedWindows.append(identifier);
        destinationWhenOpened = navigator.destination();
    };
    model->openSettings();
    EXPECT_EQ(openedWindows, QStringList{AppConfiguration::Windows::settingsIdentifier});
    EXPECT_EQ(destinationWhenOpened, SettingsCategory::general);
}

// Running applications are followed only while the add menu that offers them is open.
TEST_F(ApplicationSidebarViewModelTest, StoreChangesReachTheSidebar) {
    int appChanges = 0;
    int runningChanges = 0;
    QObject::connect(model.get(), &ApplicationSidebarViewModel::appsChanged, [&] { ++appChanges; });
    QObject::connect(model.get(), &ApplicationSidebarViewModel::runningAppsChanged, [&] { ++runningChanges; });
    // Changes of the application store are followed the whole time, without the add menu being
    // open.
    apps->add(files);
    running->setRunningApps({firefox});
    EXPECT_EQ(appChanges, 1);
    EXPECT_EQ(model->sortedApps().size(), 1);
    // The running list did change, but the menu is closed, so there is no observer and no signal.
    EXPECT_EQ(runningChanges, 0);
    EXPECT_EQ(running->observers(), 0);

    model->setAddMenuShown(true);
    // Showing twice must not register twice: one observer remains, and the single hide below is
    // enough to remove it.
    model->setAddMenuShown(true);
    EXPECT_EQ(running->observers(), 1);
    running->setRunningApps({});
    EXPECT_EQ(runningChanges, 1);
    model->setAddMenuShown(false);
    EXPECT_EQ(running->observers(), 0);
    // Changes the list after the menu has closed; the count staying at 1 shows that the
    // observation really ended.
    running->setRunningApps({firefox});
    EXPECT_EQ(runningChanges, 1);
}

} // namespace
} // namespace sorvel::features
