/*
 * Exercises the widget shown for an empty action list: a card, an add button and a menu whose
 * items come from the caller's callback. The menu is filled when it is about to show or when
 * rebuildMenu() is called, and a chosen item reports back to the caller. The last two tests show
 * the widget and process pending events first, so that layout is done before geometry is read or
 * the widget is drawn.
 */
#include "features/gesture_actions/gestures_action_empty_state.h"

#include "features/gesture_actions/gesture_action_add_menu.h"

#include "features/services/localizer.h"
#include "features/services/string_tables.h"
#include "sorvel/ui/empty_state_card.h"
#include "sorvel/ui/symbol_icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace sorvel;
using namespace sorvel::features;
using namespace Qt::StringLiterals;

TEST(GesturesActionEmptyStateTest, TheCardSaysThereAreNoActionsAndItsMenuHoldsOnlyTheCallersItems) {
    KeyStringLookup strings;
    int fills = 0;
    GesturesActionEmptyState state(strings, [&](QMenu &menu) {
        ++fills;
        menu.addAction(u"first"_s);
        menu.addAction(u"second"_s);
    });
    EXPECT_EQ(state.card()->titleLabel()->text(), u"no.actions"_s);
    EXPECT_EQ(state.card()->messageLabel()->text(), u"add.an.action.to.get.started"_s);
    EXPECT_EQ(state.addButton()->text(), u"gestures.detail.menu.add.action"_s);
    EXPECT_EQ(state.addButton()->objectName(), u"actions-empty-state-add"_s);

    // Emitting the signal stands in for opening the menu. Two openings with two items each must
    // leave 2 actions, not 4, so the old items have to go before each fill.
    Q_EMIT state.menu()->aboutToShow();
    Q_EMIT state.menu()->aboutToShow();
    ASSERT_EQ(state.menu()->actions().size(), 2);
    EXPECT_EQ(state.menu()->actions().at(0)->text(), u"first"_s);
    EXPECT_EQ(state.menu()->actions().at(1)->text(), u"second"_s);
    // One fill per opening: constructing the widget does not run the callback.
    EXPECT_EQ(fills, 2);
}

TEST(GesturesActionEmptyStateTest, WithTheAddMenuItemsChoosingOneAddsThroughTheCaller) {
    KeyStringLookup strings;
    QList<GestureAction> added;
    const ordane::StaticActionAvailability availability;
    GesturesActionEmptyState state(strings, [&](QMenu &menu) {
        GestureActionAddMenuItems::populate(menu, strings, availability,
                                            [&](const GestureAction &action) { added.append(action); });
    });
    // Fills the menu without showing it; at(0) below needs an item to be there.
    state.rebuildMenu();
    state.menu()->actions().at(0)->trigger();
    EXPECT_EQ(added, QList<GestureAction>{GestureAction::core(ordane::Action::keyboardShortcut(QString()))});
}

TEST(GesturesActionEmptyStateTest, FillsATallColumnAndStaysCentred) {
    KeyStringLookup strings;
    GesturesActionEmptyState state(strings, [](QMenu &) {});
    state.resize(600, 900);
    state.show();
    QApplication::processEvents();
    const QRect card = state.card()->geometry();
    EXPECT_EQ(card.width(), 600);
    // Half of the 900 height is 450; the tolerance of 2 leaves room for rounding in the layout.
    EXPECT_NEAR(card.center().y(), 450, 2);
}

TEST(GesturesActionEmptyStateTest, ScreenshotOfTheCard) {
    const auto tables = std::make_shared<const StringTables>(StringTables::load());
    LocalizedStringLookup strings(tables, [] { return QStringList{u"en"_s}; });
    GesturesActionEmptyState state(strings, [](QMenu &) {});
    state.resize(460, 360);
    state.show();
    QApplication::processEvents();
    const QString directory = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
    // Saving an image does not create folders, so the directory must exist first; mkpath also
    // succeeds when it already does.
    ASSERT_TRUE(QDir().mkpath(directory));
    EXPECT_TRUE(state.grab().save(directory + u"/actions-empty-state.png"_s));
}
