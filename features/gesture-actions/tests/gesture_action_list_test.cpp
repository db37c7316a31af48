/*
 * Drives GestureActionList as a host would: the tests give it actions and callbacks, then use its
 * buttons, keys, context menus and drops, and compare the texts the callbacks leave in calls. The
 * list reports what the user wants, mostly by position, and leaves changing the actions to the
 * host, which passes new ones through setActions(). The selection is the list's own and moves at
 * once. Two tests stand apart from the fixture: one checks the content of single rows, the other
 * saves pictures of a filled and an empty list.
 */
#include "action_list_empty_action_group.h"
#include "features/gesture_actions/gesture_action_list.h"
#include "features/gesture_actions/gesture_action_list_model.h"

#include "features/services/localizer.h"
#include "features/services/string_tables.h"
#include "sorvel/ui/symbol_icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>

using namespace sorvel;
using namespace sorvel::features;
using namespace Qt::StringLiterals;
using ordane::Action;
using ordane::ActionKind;

namespace {

GestureAction core(ActionKind kind) {
    return GestureAction::core(Action(kind));
}

// Records every callback; editing is allowed for parameterised actions, tests for actions with a parameter or
// none, deletion for positions other than `lockedPosition`.
struct ListFixture : ::testing::Test {
    KeyStringLookup strings;
    QStringList calls;
    // No row has position -1, so by default deletion is allowed everywhere. The callback reads the
    // member when called, so a test can set it after building the list.
    int lockedPosition = -1;

    // The lambdas capture the fixture, which outlives the lists that the tests create as locals.
    GestureActionListCallbacks callbacks() {
        GestureActionListCallbacks result;
        result.parameterDescription = [](const GestureAction &action) -> std::optional<QString> {
            const auto *core = action.coreAction();
            if (core && core->hasText() && !core->text().isEmpty()) {
                return core->text();
            }
            return std::nullopt;
        };
        result.canEditAction = [](const GestureAction &action) {
            return action.coreAction() && action.coreAction()->hasText();
        };
        // Refuses only an action that takes a text and has none yet; copy or a custom action
        // passes.
        result.canTestAction = [](const GestureAction &action) {
            return !(action.coreAction() && action.coreAction()->hasText() && action.coreAction()->text().isEmpty());
        };
        result.isDeleteEnabled = [this](int position) { return position != lockedPosition; };
        result.onEdit = [this](int position) { calls.append(u"edit %1"_s.arg(position)); };
        result.onRequestDelete = [this](int position) { calls.append(u"request delete %1"_s.arg(position)); };
        result.onDeleteOffsets = [this](const QList<int> &positions) {
            calls.append(u"delete now %1"_s.arg(positions.first()));
        };
        result.onMove = [this](const QList<int> &positions, int destination) {
            calls.append(u"move %1 to %2"_s.arg(positions.first()).arg(destination));
        };
        result.onTest = [this](const GestureAction &action) { calls.append(u"test "_s + action.description()); };
        result.onAddAction = [this](const GestureAction &action) { calls.append(u"add "_s + action.description()); };
        result.onCopyActions = [this](const QList<int> &positions) {
            calls.append(u"copy %1"_s.arg(positions.first()));
        };
        result.onPasteActions = [this] { calls.append(u"paste"_s); };
        return result;
    }

    // Separators become "-", so one comparison covers the items, their order and the grouping.
    static QStringList names(const QMenu &menu) {
        QStringList result;
        for (const auto *action : menu.actions()) {
            result.append(action->isSeparator() ? u"-"_s : action->objectName());
        }
        return result;
    }
    static QAction *named(const QMenu &menu, const QString &name) {
        for (auto *action : menu.actions()) {
            if (action->objectName() == name) {
                return action;
            }
        }
        return nullptr;
    }
};

// Sends only a press, straight to the target, so the test doesn't depend on which window has the
// focus. sendEvent() returns after the event is handled, so calls can be read at once.
void pressKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

} // namespace

TEST(GestureActionRowContentTest, SymbolTitleParameterAndAccessibilityAsTabled) {
    const auto tables = std::make_shared<const StringTables>(StringTables::load());
    LocalizedStringLookup strings(tables, [] { return QStringList{u"en"_s}; });
    struct Row {
        GestureAction action;
        std::optional<QString> description;
        QString symbol;
        QString title;
        QString accessibility;
    };
    const QList<Row> rows{
        {core(ActionKind::copy), std::nullopt, u"doc.on.doc"_s, u"Copy"_s, u"Copy"_s},
        {GestureAction::core(Action::openURL(u"https://example.com"_s)), u"https://example.com"_s, u"link"_s,
         u"Open URL"_s, u"Open URL, https://example.com"_s},
        {GestureAction::core(Action::launchApplication(u"org.gnome.Nautilus"_s)), u"Files"_s, u"app"_s,
         u"Open Application"_s, u"Open Application, Files"_s},
        {GestureAction::custom(u"toggleGestureRecognition"_s), std::nullopt, u"hand.tap"_s,
         u"Turn Gestures On or Off"_s, u"Turn Gestures On or Off"_s},
        {GestureAction::custom(u"unknownAction"_s), std::nullopt, u"questionmark"_s, QString(), QString()},
    };
    // The label joins title and description with a comma and is the title alone when there is no
    // description. An unknown custom action has an empty title and label but still gets a symbol
    // and a hint.
    for (const auto &row : rows) {
        const auto content = GestureActionRowContent::make(row.action, row.description, strings);
        EXPECT_EQ(content.systemImage, row.symbol);
        EXPECT_EQ(content.title, row.title);
        EXPECT_EQ(content.parameterDescription, row.description);
        EXPECT_EQ(content.accessibilityLabel, row.accessibility);
        EXPECT_FALSE(content.accessibilityHint.isEmpty());
    }
}

TEST_F(ListFixture, AnEmptyListShowsItsEmptyStateWithAddShortcutAndPaste) {
    GestureActionList list(strings, callbacks());
    list.setActions({});
    EXPECT_TRUE(list.isShowingEmptyState());
    list.emptyState()->findChild<QPushButton *>(u"actions-empty-keyboard-shortcut"_s)->click();
    list.emptyState()->findChild<QPushButton *>(u"actions-empty-paste"_s)->click();
    EXPECT_EQ(calls, (QStringList{u"add core(keyboardShortcut)"_s, u"paste"_s}));

    list.setActions({core(ActionKind::copy)});
    EXPECT_FALSE(list.isShowingEmptyState());
    EXPECT_EQ(list.model()->rowCount(), 1);
}

TEST_F(ListFixture, TheEmptyStatesControlsSitInARowWhenWideAndInAColumnWhenNarrow) {
    GestureActionList list(strings, callbacks());
    list.setActions({});
    auto *group = list.emptyState()->findChild<ActionListEmptyActionGroup *>(u"actions-empty-controls"_s);
    ASSERT_NE(group, nullptr);
    // The widths are taken from the group itself and not from fixed numbers, since texts and font
    // decide how wide a row is: 100 above rowWidth() for a row, half of it for a column.
    list.resize(group->rowWidth() + 100, 300);
    list.show();
    // The layout follows a resize through events, so isRow() is only meaningful once they have
    // been processed.
    QApplication::processEvents();
    EXPECT_TRUE(group->isRow());
    list.resize(group->rowWidth() / 2, 300);
    QApplication::processEvents();
    EXPECT_FALSE(group->isRow());
}

TEST_F(ListFixture, RowContextMenuFollowsWhatTheHostAllows) {
    GestureActionList list(strings, callbacks());
    lockedPosition = 2;
    list.setActions({core(ActionKind::copy), GestureAction::core(Action::keyboardShortcut(QString())),
                     GestureAction::core(Action::openURL(u"https://example.com"_s))});

    // Copy takes no parameter, so no edit item appears at all. Filling the menu also selects the
    // row.
    QMenu plain;
    list.fillContextMenu(plain, 0);
    EXPECT_EQ(names(plain),
              (QStringList{u"actions-menu-copy"_s, u"actions-menu-test"_s, u"actions-menu-move-up"_s,
                           u"actions-menu-move-down"_s, u"-"_s, u"actions-menu-paste"_s, u"actions-menu-delete"_s}));
    EXPECT_TRUE(named(plain, u"actions-menu-test"_s)->isEnabled());
    EXPECT_EQ(list.selection(), 0);

    // A shortcut without a text can be edited but not yet tested, so its test item is there but
    // disabled, unlike the edit item, which is omitted when it doesn't apply.
    QMenu withoutParameter;
    list.fillContextMenu(withoutParameter, 1);
    EXPECT_TRUE(named(withoutParameter, u"actions-menu-edit"_s));
    EXPECT_FALSE(named(withoutParameter, u"actions-menu-test"_s)->isEnabled());
    EXPECT_TRUE(named(withoutParameter, u"actions-menu-delete"_s)->isEnabled());
    EXPECT_EQ(list.selection(), 1);

    // The locked position keeps its delete item, disabled but still with its shortcut; editing,
    // copying and testing work on it as usual.
    QMenu locked;
    list.fillContextMenu(locked, 2);
    EXPECT_FALSE(named(locked, u"actions-menu-delete"_s)->isEnabled());
    EXPECT_EQ(named(locked, u"actions-menu-delete"_s)->shortcut(), QKeySequence(Qt::Key_Delete));
    named(locked, u"actions-menu-edit"_s)->trigger();
    named(locked, u"actions-menu-copy"_s)->trigger();
    named(locked, u"actions-menu-test"_s)->trigger();
    EXPECT_EQ(calls, (QStringList{u"edit 2"_s, u"copy 2"_s, u"test core(openURL)"_s}));

    QMenu outside;
    list.fillContextMenu(outside, 7);
    EXPECT_TRUE(outside.isEmpty());
}

TEST_F(ListFixture, EmptySpaceOffersOnlyTheAddSubmenuAndPaste) {
    GestureActionList list(strings, callbacks());
    list.setActions({core(ActionKind::copy)});
    QMenu menu;
    // nullopt stands for a place beside the rows. The submenu is expected to begin with the add
    // menu's direct shortcut item.
    list.fillContextMenu(menu, std::nullopt);
    ASSERT_EQ(menu.actions().size(), 2);
    auto *add = menu.actions().at(0)->menu();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->actions().at(0)->objectName(), u"actions-add-command"_s);
    add->actions().at(0)->trigger();
    menu.actions().at(1)->trigger();
    EXPECT_EQ(calls, (QStringList{u"add core(keyboardShortcut)"_s, u"paste"_s}));
}

TEST_F(ListFixture, DoubleClickAndReturnEditOnlyEditableRows) {
    GestureActionList list(strings, callbacks());
    list.setActions({core(ActionKind::copy), GestureAction::core(Action::openFolder(u"/tmp"_s))});
    // Copy can't be edited and position 5 doesn't exist, so of these three calls only activate(1)
    // reports. Return on the selected row adds the second edit.
    list.activate(0);
    list.activate(1);
    list.activate(5);
    list.setSelection(1);
    pressKey(list.listView(), Qt::Key_Return);
    EXPECT_EQ(calls, (QStringList{u"edit 1"_s, u"edit 1"_s}));
}

TEST_F(ListFixture, DeleteAsksTheHostAndShiftDeleteRemovesAtOnce) {
    GestureActionList list(strings, callbacks());
    lockedPosition = 0;
    list.setActions({core(ActionKind::copy), core(ActionKind::paste)});
    // Row 0 is locked, so Delete there reports nothing. On row 1 Backspace asks for deletion as
    // Delete would, and Shift with Delete removes without asking.
    list.setSelection(0);
    pressKey(list.listView(), Qt::Key_Delete);
    list.setSelection(1);
    pressKey(list.listView(), Qt::Key_Backspace);
    pressKey(list.listView(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(calls, (QStringList{u"request delete 1"_s, u"delete now 1"_s}));
}

TEST_F(ListFixture, TheKeyboardMovesTheSelectedActionOnePlaceAndKeepsItSelected) {
    GestureActionList list(strings, callbacks());
    list.setActions({core(ActionKind::copy), core(ActionKind::paste), core(ActionKind::undo)});
    int reported = 0;
    QObject::connect(&list, &GestureActionList::selectionChanged, [&] { ++reported; });

    // Row 1 goes up to 0 and the next press does nothing at the top; then row 1 goes down to 2 and
    // the next press does nothing at the end.
    list.setSelection(1);
    pressKey(list.listView(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(list.selection(), 0);
    pressKey(list.listView(), Qt::Key_Up, Qt::AltModifier);
    list.setSelection(1);
    pressKey(list.listView(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list.selection(), 2);
    pressKey(list.listView(), Qt::Key_Down, Qt::AltModifier);
    // The destination is a place in the list before the move, as for a drop; the ends move nothing.
    EXPECT_EQ(calls, (QStringList{u"move 1 to 0"_s, u"move 1 to 3"_s}));
    // One signal for each of the two moves; the setSelection() calls and the presses at the ends
    // add none.
    EXPECT_EQ(reported, 2);

    QMenu first;
    list.fillContextMenu(first, 0);
    EXPECT_FALSE(named(first, u"actions-menu-move-up"_s)->isEnabled());
    EXPECT_EQ(named(first, u"actions-menu-move-down"_s)->shortcut(), QKeySequence(Qt::AltModifier | Qt::Key_Down));
    named(first, u"actions-menu-move-down"_s)->trigger();
    // One step down from row 0 means before the old row 2, hence 2 and not 1; for the same reason
    // row 1 went to 3 above.
    EXPECT_EQ(calls.last(), u"move 0 to 2"_s);
    QMenu last;
    list.fillContextMenu(last, 2);
    EXPECT_FALSE(named(last, u"actions-menu-move-down"_s)->isEnabled());
}

TEST_F(ListFixture, DroppingDraggedRowsAsksTheHostToMoveThemAndChangesNothingItself) {
    GestureActionList list(strings, callbacks());
    list.setActions({core(ActionKind::copy), core(ActionKind::paste), core(ActionKind::undo)});
    auto *model = list.model();
    // mimeData() hands its object to the caller, so the unique_ptr deletes it. Dropping at row 3
    // means behind the last of the three rows.
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(0)}));
    // The drop returns false although the move was requested: if it were accepted as a move, the
    // view could remove the dragged rows itself, while reordering is left to the host.
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, 3, 0, {}));
    EXPECT_EQ(calls, QStringList{u"move 0 to 3"_s});
    EXPECT_EQ(model->rowCount(), 3);

    // Data in the list's own format, but with rows 42 and -1, which a list of three doesn't have.
    // It must not reach onMove, so calls stays at one entry.
    QMimeData forged;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << QList<int>{42, -1};
    forged.setData(GestureActionListModel::rowsMimeType, bytes);
    EXPECT_FALSE(model->dropMimeData(&forged, Qt::MoveAction, 0, 0, {}));
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(ListFixture, SelectionIsSetByTheHostWithoutSignalAndReportedWhenTheUserChangesIt) {
    GestureActionList list(strings, callbacks());
    list.setActions({core(ActionKind::copy), core(ActionKind::paste)});
    int signals = 0;
    QObject::connect(&list, &GestureActionList::selectionChanged, [&] { ++signals; });
    // Setting the selection from the host's side stays silent, so a host can do it in its own
    // selectionChanged handler without being called again. The change through the selection model
    // below is the one that counts.
    list.setSelection(1);
    EXPECT_EQ(list.selection(), 1);
    EXPECT_EQ(signals, 0);
    list.listView()->selectionModel()->select(list.model()->index(0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(list.selection(), 0);
    EXPECT_EQ(signals, 1);
    list.setActions({core(ActionKind::copy)});
    EXPECT_EQ(list.selection(), 0);
    list.setSelection(std::nullopt);
    EXPECT_EQ(list.selection(), std::nullopt);
}

TEST(GestureActionListScreenshotTest, SeveralActionsRenderReadably) {
    const auto tables = std::make_shared<const StringTables>(StringTables::load());
    LocalizedStringLookup strings(tables, [] { return QStringList{u"en"_s}; });
    GestureActionListCallbacks callbacks;
    callbacks.parameterDescription = [](const GestureAction &action) -> std::optional<QString> {
        const auto *core = action.coreAction();
        if (core && core->hasText() && !core->text().isEmpty()) {
            // An application is shown by a readable name in place of its identifier, as a host
            // might supply it.
            return core->kind() == ActionKind::launchApplication ? u"Files"_s : core->text();
        }
        return std::nullopt;
    };
    GestureActionList list(strings, callbacks);
    list.setActions({
        GestureAction::core(Action::keyboardShortcut(u"⇧ + ⌘ + T"_s)),
        GestureAction::core(Action::openURL(
            u"https://example.com/a/very/long/address/that/does/not/fit/on/one/line/of/the/list?query=1"_s)),
        GestureAction::core(Action::launchApplication(u"org.gnome.Nautilus"_s)),
        core(ActionKind::windowLeftHalf),
        core(ActionKind::volumeMute),
        GestureAction::custom(u"openMainWindow"_s),
    });
    // Selects the row with the very long URL, so one picture shows both the highlight and a text
    // too long for the row.
    list.setSelection(1);
    list.resize(420, 340);
    list.show();
    QApplication::processEvents();
    // The directory is a string literal defined by the build; mkpath() also succeeds if it already
    // exists.
    const QString directory = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(directory));
    EXPECT_TRUE(list.grab().save(directory + u"/action-list.png"_s));

    GestureActionList empty(strings, callbacks);
    empty.setActions({});
    empty.resize(520, 220);
    empty.show();
    QApplication::processEvents();
    EXPECT_TRUE(empty.grab().save(directory + u"/action-list-empty.png"_s));
}
