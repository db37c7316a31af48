/*
 * Tests the model behind the gesture list without any widget, over in-memory stores with two
 * applications and a global gesture. The model keeps two selections in step: its own set of
 * identifiers, and a single identifier shared with the host through a binding. Tests change one
 * side, or the store, and check the other. Commands end either in the model's editor or delete
 * state or in host actions, which the fixture records in counters and a list.
 */
#include "features/gesture-list/gestures_list_view_model.h"

#include "features/gesture-list/testing/map_string_lookup.h"
#include "features/services/testing/in_memory_stores.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace sorvel::features::testing;
using pellum::GestureDirection;

namespace {

const GestureScope appA = GestureScope::app(QStringLiteral("org.example.A"));
const GestureScope appB = GestureScope::app(QStringLiteral("org.example.B"));

// Application A has three gestures at positions 0 to 2, application B has none, and one gesture is
// global. make() can be called for any scope, and models made in one test share the stores and the
// single selection.
class GesturesListViewModelTest : public ::testing::Test {
protected:
    GesturesListViewModelTest() {
        a1 = add(QStringLiteral("Back"), {GestureDirection::left}, appA);
        a2 = add(QStringLiteral("Forward"), {GestureDirection::right}, appA);
        a3 = add(QStringLiteral("Reload"), {GestureDirection::up}, appA);
        g1 = add(QStringLiteral("Close"), {GestureDirection::down}, GestureScope::global());
        appsStore->add(
            AppInfo{QStringLiteral("org.example.A"), QStringLiteral("A"), true,
                    RequiredModifierKeys{RequiredModifierKeys::Key::shift, RequiredModifierKeys::Key::command}});
        appsStore->add(AppInfo{QStringLiteral("org.example.B"), QStringLiteral("B"), true, {}});
    }

    // Returns the gesture it stored, so tests can compare identifiers and build commands without
    // asking the store.
    GestureInfo add(const QString &name, GesturePattern pattern, const GestureScope &scope) {
        auto gesture = GestureInfo::make(name, std::move(pattern), {}, scope);
        store->add(gesture);
        return gesture;
    }

    std::unique_ptr<GesturesListViewModel> make(const GestureScope &scope) {
        // The host actions only record that they were called, so a test can tell a request passed
        // to the host from one the model handled itself.
        return std::make_unique<GesturesListViewModel>(
            gestures, apps, strings, scope, Binding<std::optional<QUuid>>::over(single),
            GesturesListHostActions{[this](const QList<GestureInfo> &list) { copied.append(list); },
                                    [this] { ++addRequests; }, [this] { ++fileImports; },
                                    [this] { ++clipboardImports; }});
    }

    std::shared_ptr<InMemoryGesturesStore> store = std::make_shared<InMemoryGesturesStore>();
    std::shared_ptr<InMemoryRegisteredAppsStore> appsStore = std::make_shared<InMemoryRegisteredAppsStore>();
    GesturesStoreBox gestures{store};
    RegisteredAppsStoreBox apps{appsStore};
    // Only the delete title has a text. Elsewhere the tests expect the key itself as the title,
    // which shows which string was asked for.
    MapStringLookup strings{
        {QStringLiteral("gestures.list.delete.gesture.confirmation.title"), QStringLiteral("Delete “%1”?")}};
    // Stands for the host's selection. Changing it directly does not tell the model;
    // selectedGestureIDDidChange() has to follow.
    std::optional<QUuid> single;
    QList<QList<GestureInfo>> copied;
    int addRequests = 0;
    int fileImports = 0;
    int clipboardImports = 0;
    GestureInfo a1, a2, a3, g1;
};

// Reduces gestures to identifiers, so that comparisons check membership and order and nothing
// else.
QList<QUuid> ids(const QList<GestureInfo> &gestures) {
    QList<QUuid> result;
    for (const auto &gesture : gestures) {
        result.append(gesture.id);
    }
    return result;
}

} // namespace

TEST_F(GesturesListViewModelTest, ContentShowsOwnGesturesInheritedBlockOrEmptyState) {
    auto model = make(appB);
    EXPECT_TRUE(model->showsEmptyState());
    // The block needs both the flag and at least one gesture. The flag alone or the list alone
    // leaves the empty state, as the next two calls show.
    model->setInherited(true, {g1});
    EXPECT_FALSE(model->showsEmptyState());
    EXPECT_TRUE(model->showsInheritedBlock());
    EXPECT_EQ(model->inheritedBlockIdentity(), QStringLiteral("inherited-block-org.example.B"));
    model->setInherited(false, {g1});
    EXPECT_TRUE(model->showsEmptyState());
    model->setInherited(true, {});
    EXPECT_TRUE(model->showsEmptyState());

    auto own = make(appA);
    EXPECT_EQ(ids(own->gestures()), (QList<QUuid>{a1.id, a2.id, a3.id}));
    EXPECT_FALSE(own->showsEmptyState());
    EXPECT_EQ(make(GestureScope::global())->inheritedBlockIdentity(), QStringLiteral("inherited-block-all"));
}

TEST_F(GesturesListViewModelTest, ModifierIconsComeFromTheRegisteredApplicationOfTheScope) {
    // The application was given shift before command, and the icons come out as command, then
    // shift.
    EXPECT_EQ(make(appA)->scopeModifierIcons(), (QStringList{QStringLiteral("command"), QStringLiteral("shift")}));
    EXPECT_TRUE(make(appB)->scopeModifierIcons().isEmpty());
    EXPECT_TRUE(make(GestureScope::global())->scopeModifierIcons().isEmpty());
    // A scope whose application is not in the store yields no icons and no failure.
    EXPECT_TRUE(make(GestureScope::app(QStringLiteral("unregistered")))->scopeModifierIcons().isEmpty());
}

TEST_F(GesturesListViewModelTest, SelectingRowsKeepsTheFirstSelectedAsTheSingleSelection) {
    auto model = make(appA);
    model->setSelectedGestureIDs({a2.id});
    EXPECT_EQ(single, a2.id);
    // A set has no order, so “first” can only mean the one already held as the single selection.
    // It stays for as long as it remains in the set.
    model->setSelectedGestureIDs({a2.id, a1.id});
    EXPECT_EQ(single, a2.id);
    // Deselecting it moves the single selection to one still selected.
    model->setSelectedGestureIDs({a1.id});
    EXPECT_EQ(single, a1.id);
    // Identifiers outside the scope never enter the set.
    model->setSelectedGestureIDs({a1.id, g1.id});
    EXPECT_EQ(model->selectedGestureIDs(), QSet<QUuid>{a1.id});
    model->setSelectedGestureIDs({});
    EXPECT_FALSE(single);
}

TEST_F(GesturesListViewModelTest, AnOutsideSingleSelectionJoinsAnEmptySetOnly) {
    auto model = make(appA);
    // The set is empty here, so the announced identifier enters it.
    single = a3.id;
    model->selectedGestureIDDidChange();
    EXPECT_EQ(model->selectedGestureIDs(), QSet<QUuid>{a3.id});

    model->setSelectedGestureIDs({a1.id, a3.id});
    // The set already holds two others, so an outside choice of a2 leaves it alone. Only clearing
    // the single selection, further down, empties it.
    single = a2.id;
    model->selectedGestureIDDidChange();
    EXPECT_EQ(model->selectedGestureIDs(), (QSet<QUuid>{a1.id, a3.id}));

    single.reset();
    model->selectedGestureIDDidChange();
    EXPECT_TRUE(model->selectedGestureIDs().isEmpty());
}

TEST_F(GesturesListViewModelTest, ChangingScopeClearsASelectionOfAnotherScope) {
    auto model = make(appA);
    model->setSelectedGestureIDs({a1.id});
    // The selected gesture belongs to application A and not to the new scope, so both selections
    // go.
    model->setScope(GestureScope::global());
    EXPECT_FALSE(single);
    EXPECT_TRUE(model->selectedGestureIDs().isEmpty());

    // A single selection that belongs to the new scope stays, and so does one the store no longer knows.
    model->setScope(appA);
    model->setSelectedGestureIDs({a1.id});
    model->setScope(GestureScope::global());
    model->setScope(appA);
    // Coming back to the scope does not bring the old selection back.
    EXPECT_FALSE(single);
    model->selectedGestureIDDidChange();
    const QUuid unknown = QUuid::createUuid();
    single = unknown;
    model->setScope(GestureScope::global());
    EXPECT_EQ(single, unknown);
}

TEST_F(GesturesListViewModelTest, DeletingSelectedGesturesMovesOrClearsTheSingleSelection) {
    auto model = make(appA);
    // Selected alone first, so that a1 is the single selection when a3 joins.
    model->setSelectedGestureIDs({a1.id});
    model->setSelectedGestureIDs({a1.id, a3.id});
    // The gesture is removed behind the model's back. The model must follow the store: the single
    // selection moves to a3, which is still selected, and is cleared when that goes too.
    store->remove(a1);
    EXPECT_EQ(single, a3.id);
    EXPECT_EQ(model->selectedGestureIDs(), QSet<QUuid>{a3.id});
    store->remove(a3);
    EXPECT_FALSE(single);
    EXPECT_TRUE(model->selectedGestureIDs().isEmpty());
}

TEST_F(GesturesListViewModelTest, DeleteAlwaysAsksAndOnlyTheLowestPositionCounts) {
    auto model = make(appA);
    // Positions 2 and 1 are given, and the question is about position 1, the Forward gesture.
    model->deleteAtOffsets({2, 1});
    ASSERT_TRUE(model->gestureToDelete());
    EXPECT_EQ(model->gestureToDelete()->id, a2.id);
    EXPECT_EQ(model->deleteConfirmationTitle(), QStringLiteral("Delete “Forward”?"));
    model->cancelDelete();
    EXPECT_FALSE(model->gestureToDelete());
    EXPECT_EQ(model->gestures().size(), 3);

    // With three gestures the last position is 2, so 3 matches none and no question is asked.
    model->deleteAtOffsets({3});
    EXPECT_FALSE(model->gestureToDelete());

    // The menu's command only raises the question; the gesture leaves the store with
    // confirmDelete().
    model->handleContextCommand(GesturesListContextCommand::remove(a3));
    model->confirmDelete();
    EXPECT_FALSE(model->gestureToDelete());
    EXPECT_EQ(ids(model->gestures()), (QList<QUuid>{a1.id, a2.id}));

    // The title uses the name as stored, blank or not.
    auto blank = a1;
    blank.name = QStringLiteral("  ");
    model->requestDelete(blank);
    EXPECT_EQ(model->deleteConfirmationTitle(), QStringLiteral("Delete “  ”?"));

    // A host handler replaces the confirmation.
    QList<QUuid> handled;
    // The pending question is cleared first, or the last check could not show that the handler
    // kept a new one from being raised.
    model->cancelDelete();
    model->setDeleteGestureHandler([&](const GestureInfo &g) { handled.append(g.id); });
    model->handleContextCommand(GesturesListContextCommand::remove(a2));
    EXPECT_EQ(handled, QList<QUuid>{a2.id});
    EXPECT_FALSE(model->gestureToDelete());
}

TEST_F(GesturesListViewModelTest, ContextMenuOffersWhatFitsTheSelection) {
    auto model = make(appA);
    const auto identifiers = [](const QList<GesturesListMenuItem> &items) {
        QStringList result;
        for (const auto &item : items) {
            result.append(item.isDivider ? QStringLiteral("-") : item.identifier);
        }
        return result;
    };
    EXPECT_EQ(identifiers(model->contextMenu({})),
              (QStringList{QStringLiteral("gestures-list-menu-add"), QStringLiteral("-"),
                           QStringLiteral("gestures-list-menu-import-file"),
                           QStringLiteral("gestures-list-menu-import-clipboard")}));

    // Asking for the menu also selects the gesture, as the next check shows, so contextMenu() is
    // more than a query.
    const auto one = model->contextMenu({a2.id});
    EXPECT_EQ(single, a2.id);
    EXPECT_EQ(identifiers(one),
              (QStringList{QStringLiteral("gestures-list-menu-edit"), QStringLiteral("gestures-list-menu-copy"),
                           QStringLiteral("-"), QStringLiteral("gestures-list-menu-delete")}));
    EXPECT_EQ(one.at(1).title, QStringLiteral("gestures.list.copy.gesture"));
    EXPECT_TRUE(one.at(3).isDestructive);
    EXPECT_TRUE(one.at(3).hasDeleteShortcut);
    EXPECT_EQ(one.at(3).command, GesturesListContextCommand::remove(a2));

    // With several gestures only copying is offered; editing and deleting drop out.
    const auto several = model->contextMenu({a3.id, a1.id});
    ASSERT_EQ(several.size(), 1);
    EXPECT_EQ(several.first().title, QStringLiteral("gestures.list.copy.selected"));
    // Copied in store order, not in the order of selection.
    model->handleContextCommand(*several.first().command);
    ASSERT_EQ(copied.size(), 1);
    EXPECT_EQ(ids(copied.first()), (QList<QUuid>{a1.id, a3.id}));
}

TEST_F(GesturesListViewModelTest, CommandsReachTheHostOrOpenTheEditor) {
    auto model = make(appA);
    // The add command goes to the host here, whereas requestAddGesture() below opens the editor in
    // the model.
    for (const auto &command : {GesturesListContextCommand::addGesture(), GesturesListContextCommand::importFromFile(),
                                GesturesListContextCommand::importFromClipboard()}) {
        model->handleContextCommand(command);
    }
    EXPECT_EQ(addRequests, 1);
    EXPECT_EQ(fileImports, 1);
    EXPECT_EQ(clipboardImports, 1);

    model->primaryAction({a3.id});
    ASSERT_TRUE(model->editorMode());
    EXPECT_EQ(model->editorMode()->editedGesture()->id, a3.id);
    // Reset first, so the two checks that follow cannot be confused by the editor opened above.
    model->setEditorMode(std::nullopt);
    // A gesture of another scope does not open the editor, and neither does an empty selection.
    model->primaryAction({g1.id});
    EXPECT_FALSE(model->editorMode());
    model->primaryAction({});
    EXPECT_FALSE(model->editorMode());

    model->requestAddGesture();
    ASSERT_TRUE(model->editorMode());
    EXPECT_TRUE(model->editorMode()->isAdd());

    // Commands compare by the identifiers they carry.
    auto renamed = a1;
    renamed.name = QStringLiteral("Renamed");
    EXPECT_EQ(GesturesListContextCommand::edit(a1), GesturesListContextCommand::edit(renamed));
    EXPECT_NE(GesturesListContextCommand::edit(a1), GesturesListContextCommand::remove(a1));
    EXPECT_NE(GesturesListContextCommand::copy({a1, a2}), GesturesListContextCommand::copy({a2, a1}));
}
