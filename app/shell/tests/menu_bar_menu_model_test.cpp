/*
 * Checks the menu bar menu at three stages: the model turns the state of the recogniser, the
 * permissions and the settings into a list of entries, populateMenu turns that list into Qt
 * actions, and MenuBarExtra keeps a menu in step with the recogniser. The fixture's tests put the
 * state into fakes before asking for entries, and their actions write into one shared list, so
 * that both the calls and their order can be compared. Delayed work runs when a test advances the
 * manual scheduler. The tests at the end take the recogniser from the composition root instead of
 * a fake.
 */
#include "shell/menu_bar_menu.h"
#include "shell/menu_bar_menu_model.h"
#include "shell/testing/fake_recognizer_control.h"
#include "shell/testing/shell_test_platform.h"

#include "features/services/testing/in_memory_stores.h"
#include "foundation/manual_scheduler.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"

#include <QAction>
#include <QMenu>

#include <cstdlib>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

// Lists the top level only, so what is inside a submenu does not show. Dividers become "-", which
// makes their places part of the comparison.
QStringList identifiers(const QList<MenuEntry> &entries) {
    QStringList result;
    for (const auto &entry : entries) {
        result.append(entry.kind == MenuEntry::Kind::divider ? QStringLiteral("-") : entry.identifier);
    }
    return result;
}

// Searches depth first, an entry before its children, and returns null when nothing matches. The
// result points into the list it was given: with a temporary list, as in find(model().entries(),
// id), it may only be used within the same expression.
const MenuEntry *find(const QList<MenuEntry> &entries, const QString &identifier) {
    for (const auto &entry : entries) {
        if (entry.identifier == identifier) {
            return &entry;
        }
        if (const auto *child = find(entry.children, identifier)) {
            return child;
        }
    }
    return nullptr;
}

// Holds the fakes the model reads and the record its actions write. The model is declared last, so
// it is destroyed before everything it was built from.
struct MenuBarMenuModelTest : ::testing::Test {
    // Each action leaves a line of text instead of doing anything, with its argument appended
    // where it has one, so a test can compare a whole sequence with a list of strings.
    MenuBarMenuModelTest() {
        actions.postOpenMainWindow = [this] { calls.append(QStringLiteral("post open main window")); };
        actions.activateCurrentApp = [this] { calls.append(QStringLiteral("activate")); };
        actions.openWindow = [this](const QString &id) { calls.append(QStringLiteral("open ") + id); };
        actions.navigateSettings = [this](const QString &category) {
            calls.append(QStringLiteral("navigate ") + category);
        };
        actions.checkForUpdates = [this] { calls.append(QStringLiteral("check for updates")); };
        actions.quit = [this] { calls.append(QStringLiteral("quit")); };
        actions.setActivationPolicyRegular = [this] { calls.append(QStringLiteral("policy regular")); };
        actions.setDockIconVisible = [this](bool visible) {
            calls.append(QStringLiteral("dock icon ") + (visible ? QStringLiteral("shown") : QStringLiteral("hidden")));
        };
    }
    // Builds the model at the first call and then keeps it, so a test can prepare the fakes and
    // change the actions beforehand. A test that changes the actions later has to reset m_model to
    // get a model built with them.
    MenuBarExtraMenuModel &model() {
        if (!m_model) {
            m_model = std::make_unique<MenuBarExtraMenuModel>(recognizer, permissions, defaults, scheduler, actions);
        }
        return *m_model;
    }
    void grantAll() {
        // The fake numbers its permissions from 0 to 4, and all five must be set before the menu
        // counts none as missing.
        for (int flag = 0; flag < 5; ++flag) {
            permissions.setFlag(flag, true);
        }
    }

    testing::FakeRecognizerControl recognizer;
    features::testing::FakeSystemPermissionsStore permissions;
    InMemoryUserDefaults defaults;
    foundation::ManualScheduler scheduler;
    MenuBarExtraMenuModel::Actions actions;
    QStringList calls;
    std::unique_ptr<MenuBarExtraMenuModel> m_model;
};

TEST_F(MenuBarMenuModelTest, RecognitionOnShowsTheHintAndNoRetry) {
    recognizer.enabled = true;
    const auto entries = model().entries();
    namespace ids = MenuIdentifiers;
    const QString divider = QStringLiteral("-");
    // The permissions entry is among the expected ones because grantAll() was not called, so at
    // least one permission is missing.
    EXPECT_EQ(identifiers(entries),
              (QStringList{ids::manageGestures, ids::settings, ids::permissions, divider, ids::enableGestures,
                           ids::recordingHint, divider, ids::help, divider, ids::quit}));
    EXPECT_TRUE(find(entries, ids::enableGestures)->isChecked);
    EXPECT_EQ(model().iconOpacity(), 1.0);
    EXPECT_EQ(find(entries, ids::quit)->style, MenuEntry::Style::destructive);
}

TEST_F(MenuBarMenuModelTest, FailedCaptureShowsTheFailureAndARetryThatRetriesAtOnce) {
    // Recognition stays off in this test, which together with the unavailable capture brings the
    // retry; the next test has the same flag with recognition on and gets none.
    recognizer.unavailable = true;
    recognizer.failure = pellum::GestureRecognitionFailure::captureUnavailable;
    const auto entries = model().entries();
    const auto *failure = find(entries, MenuIdentifiers::failure);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->titleKey, u"gestures.failure.capture.unavailable");
    EXPECT_EQ(failure->table, u"Gestures");
    EXPECT_EQ(failure->style, MenuEntry::Style::warningCaption);
    EXPECT_EQ(find(entries, MenuIdentifiers::recordingHint), nullptr);
    EXPECT_FALSE(find(entries, MenuIdentifiers::enableGestures)->isChecked);
    EXPECT_EQ(model().iconOpacity(), 0.45);
    ASSERT_NE(find(entries, MenuIdentifiers::retryCapture), nullptr);

    model().trigger(MenuIdentifiers::retryCapture);
    // The scheduler was not advanced, so the retry was made within trigger() itself and not after
    // a delay.
    EXPECT_EQ(recognizer.retries, 1);
}

TEST_F(MenuBarMenuModelTest, AFailureStillRecordedWhileOnShowsBelowTheHintWithoutRetry) {
    recognizer.enabled = true;
    recognizer.unavailable = true;
    recognizer.failure = pellum::GestureRecognitionFailure::gestureTimedOut;
    const auto ids = identifiers(model().entries());
    // A missing entry cannot pass by accident: indexOf gives -1 for it, so with the hint at 5 and
    // no failure the comparison would be -1 with 6.
    EXPECT_EQ(ids.indexOf(MenuIdentifiers::failure), ids.indexOf(MenuIdentifiers::recordingHint) + 1);
    EXPECT_FALSE(ids.contains(MenuIdentifiers::retryCapture));
}

TEST_F(MenuBarMenuModelTest, FailureTextsUseTheirOwnKeys) {
    using pellum::GestureRecognitionFailure;
    EXPECT_EQ(MenuBarExtraMenuModel::failureKey(GestureRecognitionFailure::appDisabled),
              u"gestures.failure.app.disabled");
    EXPECT_EQ(MenuBarExtraMenuModel::failureKey(GestureRecognitionFailure::missingModifiers),
              u"gestures.failure.missing.modifiers");
    EXPECT_EQ(MenuBarExtraMenuModel::failureKey(GestureRecognitionFailure::gestureTimedOut),
              u"gestures.failure.timeout");
}

TEST_F(MenuBarMenuModelTest, ThePermissionsSubmenuOffersARefreshOnlyWhileOneIsMissing) {
    grantAll();
    const auto granted = model().entries();
    // With nothing missing, opening the permissions window would be the submenu's only item, so a
    // plain button takes its place, at the same index 2 the submenu has otherwise.
    EXPECT_EQ(find(granted, MenuIdentifiers::permissions), nullptr) << "no submenu of one item";
    const auto *open = find(granted, MenuIdentifiers::openPermissions);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->kind, MenuEntry::Kind::button);
    EXPECT_EQ(identifiers(granted).indexOf(MenuIdentifiers::openPermissions), 2);
    // One missing permission out of five is enough to bring the submenu back. The entries have to
    // be asked for again, since the earlier list keeps the state it was made from.
    permissions.setFlag(3, false);
    const auto entries = model().entries();
    const auto *submenu = find(entries, MenuIdentifiers::permissions);
    ASSERT_EQ(submenu->children.size(), 2);
    model().trigger(MenuIdentifiers::refreshPermissions);
    EXPECT_EQ(permissions.refreshes, 1);
}

TEST_F(MenuBarMenuModelTest, TheToggleOnlyActsOnAChange) {
    // Recognition is already off, so nothing may reach the recogniser: its control is a toggle,
    // and calling it without a change would switch recognition on.
    model().setRecognitionEnabled(false);
    EXPECT_EQ(recognizer.toggles, 0);
    model().setRecognitionEnabled(true);
    EXPECT_EQ(recognizer.toggles, 1);
    EXPECT_TRUE(recognizer.enabled);
    // The menu entry carries no wanted state; it turns the present one round, here from on to off,
    // which makes the second toggle.
    model().trigger(MenuIdentifiers::enableGestures);
    EXPECT_EQ(recognizer.toggles, 2);
    EXPECT_FALSE(recognizer.enabled);
}

TEST_F(MenuBarMenuModelTest, ShowingTheMainWindowLeavesThePolicyAloneWhenTheDockIconIsOff) {
    model().trigger(MenuIdentifiers::manageGestures);
    // Goes well past the delay of 100 milliseconds after which the dock icon setting is applied,
    // so a late call would show up in the list.
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("post open main window"), QStringLiteral("activate")}));
}

TEST_F(MenuBarMenuModelTest, ShowingTheMainWindowWithTheDockIconOnReappliesTheSettingShortlyAfter) {
    defaults.set(DefaultsKeys::Menubar::showDockIcon, true);
    model().showMainWindowFromMenu();
    // The policy changes before the window is asked for and the program activated. The dock icon
    // is not in the list yet, because that step waits for the scheduler.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("policy regular"), QStringLiteral("post open main window"),
                                  QStringLiteral("activate")}));
    scheduler.advance(std::chrono::milliseconds(99));
    EXPECT_EQ(calls.size(), 3);
    // Changed after 99 of the 100 milliseconds: had the model remembered the value from the start,
    // the last call would be "dock icon shown".
    defaults.set(DefaultsKeys::Menubar::showDockIcon, false);
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(calls.last(), u"dock icon hidden") << "the setting is read again when the delay ends";
}

TEST_F(MenuBarMenuModelTest, SettingsAndSupportOpenTheirPagesAndTheOtherEntriesReachTheirActions) {
    model().trigger(MenuIdentifiers::settings);
    model().trigger(MenuIdentifiers::support);
    model().trigger(MenuIdentifiers::openPermissions);
    model().trigger(MenuIdentifiers::checkForUpdates);
    model().trigger(MenuIdentifiers::quit);
    const QString settingsWindow = QStringLiteral("open ") + AppConfiguration::Windows::settingsIdentifier;
    // Settings and support share one window and differ only in the page, which is chosen before
    // the window is opened. The permissions window has no page to choose, so its part of the list
    // starts with the activation.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("navigate general"), QStringLiteral("activate"), settingsWindow,
                                  QStringLiteral("navigate support"), QStringLiteral("activate"), settingsWindow,
                                  QStringLiteral("activate"),
                                  QStringLiteral("open ") + AppConfiguration::Windows::permissionsIdentifier,
                                  QStringLiteral("check for updates"), QStringLiteral("quit")}));
}

TEST_F(MenuBarMenuModelTest, WithoutAnUpdateFeedTheUpdateCheckIsUnavailable) {
    EXPECT_TRUE(find(model().entries(), MenuIdentifiers::checkForUpdates)->isEnabled);
    actions.checkForUpdates = {};
    // The model was built by the check above, with the action still set; dropping it makes the
    // next model() call build one with the empty action.
    m_model.reset();
    EXPECT_FALSE(find(model().entries(), MenuIdentifiers::checkForUpdates)->isEnabled);
    KeyStringLookup strings;
    QMenu menu;
    populateMenu(menu, model().entries(), model(), strings);
    // The Qt actions carry the entry's identifier as their object name, which is how findChild
    // finds them here and in the tests below.
    EXPECT_FALSE(menu.findChild<QAction *>(MenuIdentifiers::checkForUpdates)->isEnabled());
    EXPECT_TRUE(menu.findChild<QAction *>(MenuIdentifiers::support)->isEnabled());
}

TEST_F(MenuBarMenuModelTest, TheQtMenuShowsTheEntriesWithTheirTextsAndState) {
    recognizer.enabled = true;
    KeyStringLookup strings;
    QMenu menu;
    populateMenu(menu, model().entries(), model(), strings);

    auto *toggle = menu.findChild<QAction *>(MenuIdentifiers::enableGestures);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), u"shared.menu.status.enablegestures");
    EXPECT_TRUE(toggle->isCheckable() && toggle->isChecked());
    auto *hint = menu.findChild<QAction *>(MenuIdentifiers::recordingHint);
    ASSERT_NE(hint, nullptr);
    // The hint is only there to be read, so it is an action that cannot be chosen.
    EXPECT_FALSE(hint->isEnabled());
    auto *support = menu.findChild<QAction *>(MenuIdentifiers::support);
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->text(), u"Support…") << "the default text when the table lacks the key";

    EXPECT_TRUE(hint->icon().isNull());

    // Goes the whole way back: the Qt action reaches the model, which toggles the recogniser.
    toggle->trigger();
    EXPECT_FALSE(recognizer.enabled);
}

TEST_F(MenuBarMenuModelTest, TheFailureCarriesAnOrangeWarningSymbol) {
    // Neither recognition nor the unavailable flag is set, so a recorded failure alone is enough
    // for the entry to appear.
    recognizer.failure = pellum::GestureRecognitionFailure::appDisabled;
    KeyStringLookup strings;
    QMenu menu;
    populateMenu(menu, model().entries(), model(), strings);
    auto *failure = menu.findChild<QAction *>(MenuIdentifiers::failure);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text(), u"gestures.failure.app.disabled");
    EXPECT_FALSE(failure->isEnabled());
    // The failure entry is disabled, so its icon is asked for in that mode. Qt styles normally
    // grey out disabled icons, and the symbol has to keep its colour all the same.
    const QImage image = failure->icon().pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    ASSERT_FALSE(image.isNull());
    bool orange = false;
    for (int y = 0; y < image.height() && !orange; ++y) {
        for (int x = 0; x < image.width() && !orange; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pixels that are half transparent or fainter are passed over, as the edges of the
            // drawing may be. Each channel may be up to 15 off, so a wanted value of 200 accepts
            // 185 to 215. One such pixel is enough and ends both loops.
            orange = pixel.alpha() > 128 && std::abs(pixel.red() - warningColor.red()) < 16 &&
                     std::abs(pixel.green() - warningColor.green()) < 16 &&
                     std::abs(pixel.blue() - warningColor.blue()) < 16;
        }
    }
    EXPECT_TRUE(orange);
}

} // namespace
} // namespace sorvel::shell

namespace sorvel::shell {
namespace {

TEST(MenuBarExtraTest, TheMenuFollowsTheRecogniserBox) {
    testing::ShellTestPlatform doubles;
    auto root = CompositionRoot::make(doubles.platform(), testing::ShellTestPlatform::testModeEnvironment());
    auto &box = *root->bootstrap().gestureRecognizer;
    MenuBarExtraMenuModel model(box, *root->bootstrap().permissionsStore, doubles.defaults, doubles.scheduler, {});
    // Shares the recogniser box with the model and is declared after it, so it is destroyed while
    // the model still exists.
    MenuBarExtra extra(model, box, *root->bootstrap().permissionsStore, std::make_shared<KeyStringLookup>());
    EXPECT_EQ(extra.menu()->findChild<QAction *>(MenuIdentifiers::retryCapture), nullptr);

    // The stand-alone recogniser's source never starts: asking for recognition ends with capture unavailable.
    box.toggle();
    // Lets the attempt to start run to its end; the test never fills the menu itself, so the
    // entries found below come from the menu following the box.
    doubles.scheduler.advance(std::chrono::seconds(1));
    ASSERT_TRUE(box.captureUnavailable());
    EXPECT_NE(extra.menu()->findChild<QAction *>(MenuIdentifiers::retryCapture), nullptr);
    EXPECT_NE(extra.menu()->findChild<QAction *>(MenuIdentifiers::failure), nullptr);
}

TEST(MenuBarExtraTest, RebuildingTheMenuLeavesNoMenusBehind) {
    testing::ShellTestPlatform doubles;
    auto root = CompositionRoot::make(doubles.platform(), testing::ShellTestPlatform::testModeEnvironment());
    auto &box = *root->bootstrap().gestureRecognizer;
    MenuBarExtraMenuModel model(box, *root->bootstrap().permissionsStore, doubles.defaults, doubles.scheduler, {});
    MenuBarExtra extra(model, box, *root->bootstrap().permissionsStore, std::make_shared<KeyStringLookup>());
    const auto menus = extra.menu()->findChildren<QMenu *>().size();
    // Without a submenu at the start, the comparison at the end could hold as 0 equals 0 and prove
    // nothing.
    ASSERT_GT(menus, 0);
    // Each toggle changes the menu (recognition on with capture unavailable, then off again).
    for (int round = 0; round < 4; ++round) {
        box.toggle();
        doubles.scheduler.advance(std::chrono::seconds(1));
    }
    // A rebuild that cleared the actions but kept their submenus would raise the number each time,
    // for example from 1 to 5 if each of the four rounds rebuilt the menu once.
    EXPECT_EQ(extra.menu()->findChildren<QMenu *>().size(), menus);
}

} // namespace
} // namespace sorvel::shell
