/*
 * Checks the menu that GestureActionAddMenuItems::populate() fills for adding a gesture action.
 * The tests fill a QMenu, walk its submenus and compare the items with GestureActionCatalog, then
 * trigger some and look at what reaches the callback. The shared fixture uses KeyStringLookup, so
 * titles can be compared by key; the availability tests use a lookup with real wording to
 * recognise marked titles. Items are found by their templateID property, because object names come
 * from symbols and can repeat.
 */
#include "features/gesture_actions/gesture_action_add_menu.h"
#include "features/gesture_actions/gesture_action_catalog.h"

#include "sorvel/core/app_configuration.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QSet>

using namespace sorvel;
using namespace sorvel::features;
using namespace Qt::StringLiterals;

namespace {

// Fills the menu once before each test with the static availability. The callback appends to
// added, so its order is the order of triggering.
struct AddMenuFixture : ::testing::Test {
    KeyStringLookup strings;
    ordane::StaticActionAvailability availability;
    QMenu menu;
    QList<GestureAction> added;

    void SetUp() override {
        GestureActionAddMenuItems::populate(menu, strings, availability,
                                            [this](const GestureAction &action) { added.append(action); });
    }

    // A top-level item without a menu of its own, such as the direct shortcut or the separator, is
    // passed over.
    QList<QMenu *> submenus() const {
        QList<QMenu *> result;
        for (auto *action : menu.actions()) {
            if (action->menu()) {
                result.append(action->menu());
            }
        }
        return result;
    }

    // Looks only inside the submenus, so core.keyboardShortcut means the entry in its category and
    // not the direct item at the top. Returns null when no entry has the id.
    QAction *item(const QString &templateID) const {
        for (auto *submenu : submenus()) {
            for (auto *action : submenu->actions()) {
                if (action->property("templateID").toString() == templateID) {
                    return action;
                }
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(AddMenuFixture, ADirectShortcutItemASeparatorAndOneSubmenuPerCategory) {
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 2 + 7);
    EXPECT_EQ(actions.at(0)->objectName(), u"actions-add-command"_s);
    EXPECT_EQ(actions.at(0)->text(), u"gestures.actions.title.keyboard.shortcut"_s);
    EXPECT_TRUE(actions.at(1)->isSeparator());

    const auto categories = GestureActionCatalog::categories();
    const auto menus = submenus();
    ASSERT_EQ(menus.size(), categories.size());
    int items = 0;
    for (qsizetype i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(menus.at(i)->title(), categories.at(i).titleKey);
        EXPECT_TRUE(menus.at(i)->menuAction()->objectName().isEmpty());
        ASSERT_EQ(menus.at(i)->actions().size(), categories.at(i).templates.size());
        for (qsizetype j = 0; j < menus.at(i)->actions().size(); ++j) {
            const auto *action = menus.at(i)->actions().at(j);
            const auto &entry = categories.at(i).templates.at(j);
            // An unavailable action's title is altered to say so, which is why only available ones
            // are compared with the bare key. The object name below is checked for both.
            if (GestureActionCatalog::isAvailableOnThisDesktop(entry.action, availability)) {
                EXPECT_EQ(action->text(), entry.titleKey);
            }
            EXPECT_EQ(action->objectName(), u"actions-add-"_s + entry.systemImage);
            ++items;
        }
    }
    EXPECT_EQ(items, 42);
}

TEST_F(AddMenuFixture, IdentifiersRepeatWhereSymbolsRepeat) {
    EXPECT_EQ(item(u"core.copy"_s)->objectName(), u"actions-add-doc.on.doc"_s);
    // Cut and the selection screenshot share a symbol, and therefore an object name.
    EXPECT_EQ(item(u"core.cut"_s)->objectName(), item(u"core.captureScreenSelection"_s)->objectName());
    EXPECT_EQ(item(u"core.windowLeftHalf"_s)->objectName(), u"actions-add-rectangle.split.2x1"_s);
    EXPECT_EQ(item(u"core.windowRightHalf"_s)->objectName(), u"actions-add-rectangle.split.2x1"_s);
    EXPECT_EQ(item(u"core.windowTopHalf"_s)->objectName(), item(u"core.windowBottomHalf"_s)->objectName());
    EXPECT_EQ(item(u"core.windowMoveToNextScreen"_s)->objectName(), u"actions-add-display.2"_s);
    // The direct item at the top carries this same name, so it occurs twice in one menu.
    EXPECT_EQ(item(u"core.keyboardShortcut"_s)->objectName(), u"actions-add-command"_s);
}

TEST_F(AddMenuFixture, ChoosingAnItemHandsOverItsActionUnchanged) {
    menu.actions().at(0)->trigger();
    // The direct item and the category's entry both hand over a keyboard shortcut with empty text,
    // hence emptyShortcut twice in the expected list.
    item(u"core.keyboardShortcut"_s)->trigger();
    item(u"custom."_s + AppConfiguration::GestureActions::openMainWindow)->trigger();
    item(u"core.volumeUp"_s)->trigger();
    const auto emptyShortcut = GestureAction::core(ordane::Action::keyboardShortcut(QString()));
    EXPECT_EQ(added, (QList<GestureAction>{emptyShortcut, emptyShortcut,
                                           GestureAction::custom(AppConfiguration::GestureActions::openMainWindow),
                                           GestureAction::core(ordane::Action(ordane::ActionKind::volumeUp))}));
}

namespace {
// Answers with the wording that the availability tests compare, and returns the key itself for
// anything else. The %1 in the unavailable title takes the action's own title: Lock Screen becomes
// "Lock Screen (not available on this desktop)".
class FewTexts final : public StringLookup {
public:
    QString string(const QString &key, const QString &) const override {
        static const QHash<QString, QString> texts{
            {u"gestures.actions.title.mission.control"_s, u"Show All Windows"_s},
            {u"gestures.actions.title.show.desktop"_s, u"Show Desktop"_s},
            {u"gestures.actions.title.lock.screen"_s, u"Lock Screen"_s},
            {u"gestures.actions.title.volume.up"_s, u"Volume Up"_s},
            {u"gestures.actions.unavailable.title"_s, u"%1 (not available on this desktop)"_s},
            {u"gestures.actions.unavailable.message"_s, u"Not available on this desktop."_s},
        };
        return texts.value(key, key);
    }
};

// A desktop whose methods the test sets: the kinds listed are missing, on top of those no desktop here has.
class MissingMethods final : public ordane::ActionAvailability {
public:
    explicit MissingMethods(QSet<ordane::ActionKind> missing) : m_missing(std::move(missing)) {}
    bool isAvailable(ordane::ActionKind kind) const override {
        // A kind without a method on any desktop stays unavailable even with an empty missing set,
        // which is how Run Shortcut can be marked in both rounds below.
        return !ordane::hasNoMethodOnAnyDesktop(kind) && !m_missing.contains(kind);
    }

private:
    QSet<ordane::ActionKind> m_missing;
};

// Indexes the submenu entries by templateID. Top-level items without a submenu contribute an empty
// list, and a repeated id would keep the entry inserted last.
QHash<QString, QAction *> itemsByTemplate(const QMenu &menu) {
    QHash<QString, QAction *> items;
    for (auto *category : menu.actions()) {
        for (auto *action : category->menu() ? category->menu()->actions() : QList<QAction *>{}) {
            items.insert(action->property("templateID").toString(), action);
        }
    }
    return items;
}
} // namespace

// Lock Screen, Suspend, Show Desktop and the workspaces are marked when this desktop lacks their method, and only
// then; Run Shortcut always is.
TEST(AddMenu, MarksEveryActionThisDesktopCannotRunAsItAnswersNow) {
    const FewTexts strings;
    using K = ordane::ActionKind;
    const QList<K> desktopFunctions{K::lockScreen, K::sleepMac, K::showDesktop, K::missionControlNextSpace,
                                    K::missionControlPreviousSpace};
    // Each round fills a fresh menu from a different availability: first all five desktop
    // functions lack their method, then none does.
    for (const bool methodsMissing : {true, false}) {
        SCOPED_TRACE(methodsMissing ? "methods missing" : "methods present");
        const MissingMethods availability(methodsMissing ? QSet<K>(desktopFunctions.begin(), desktopFunctions.end())
                                                         : QSet<K>{});
        QMenu menu;
        GestureActionAddMenuItems::populate(menu, strings, availability, [](const GestureAction &) {});
        const auto items = itemsByTemplate(menu);
        // An item counts as marked only with both the title suffix and the status tip; a missing
        // item counts as unmarked.
        const auto marked = [&](K kind) {
            const auto *item = items.value(u"core."_s + ordane::rawValue(kind));
            return item && item->text().endsWith(u" (not available on this desktop)"_s) &&
                   item->statusTip() == u"Not available on this desktop."_s;
        };
        for (const auto kind : desktopFunctions) {
            EXPECT_EQ(marked(kind), methodsMissing) << ordane::rawValue(kind).toStdString();
        }
        EXPECT_TRUE(marked(K::runShortcut));
        EXPECT_FALSE(marked(K::volumeUp));
        EXPECT_EQ(items.value(u"core.volumeUp"_s)->text(), u"Volume Up"_s);
    }
}

TEST(AddMenu, ActionsWithoutACounterpartHereStayOfferedAndSaySo) {
    const FewTexts strings;
    const ordane::StaticActionAvailability availability;
    QMenu menu;
    QList<GestureAction> added;
    GestureActionAddMenuItems::populate(menu, strings, availability,
                                        [&](const GestureAction &action) { added.append(action); });
    QHash<QString, QAction *> items;
    for (auto *category : menu.actions()) {
        for (auto *action : category->menu() ? category->menu()->actions() : QList<QAction *>{}) {
            items.insert(action->property("templateID").toString(), action);
        }
    }
    // These four are unavailable under StaticActionAvailability, while Show Desktop below is
    // available under it and carries neither suffix nor status tip.
    for (const auto &id : {u"core.missionControl"_s, u"core.missionControlAppExpose"_s, u"core.toggleAppearance"_s,
                           u"core.showNotificationCenter"_s}) {
        ASSERT_TRUE(items.contains(id)) << id.toStdString();
        EXPECT_TRUE(items.value(id)->text().endsWith(u" (not available on this desktop)"_s)) << id.toStdString();
        EXPECT_EQ(items.value(id)->statusTip(), u"Not available on this desktop."_s);
    }
    EXPECT_EQ(items.value(u"core.missionControl"_s)->text(), u"Show All Windows (not available on this desktop)"_s);
    EXPECT_EQ(items.value(u"core.showDesktop"_s)->text(), u"Show Desktop"_s);
    EXPECT_TRUE(items.value(u"core.showDesktop"_s)->statusTip().isEmpty());

    // trigger() does nothing on a disabled QAction, so the recorded action also shows that a
    // marked item stays enabled. The action arrives without any trace of the marking.
    items.value(u"core.missionControl"_s)->trigger();
    EXPECT_EQ(added, QList<GestureAction>{GestureAction::core(ordane::Action(ordane::ActionKind::missionControl))});
}
