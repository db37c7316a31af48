/*
 * Drives the gesture list pane as a user would, through actions, key events and posted
 * notifications, with in-memory stores and a scripted import service behind it. The fixture fills
 * the stores for one application, and make() builds and shows a pane on them. The pane shares the
 * sidebar selection and the selected gesture with the fixture through bindings, so a test changes
 * the members or the stores and checks the widgets, or works the widgets and checks the members
 * and the stores. Whatever the pane should find when it opens has to be in place before make().
 * One plain test covers the row model's drop handling, and a parameterised one runs Alt+Up and
 * Alt+Down over eight selections.
 */
#include "features/gesture-list/gestures_list_pane.h"

#include "features/gesture-list/gesture_import_confirmation_sheet.h"
#include "features/gesture-list/testing/gesture_list_doubles.h"
#include "features/gesture-list/testing/import_previews.h"
#include "features/gesture_detail/gestures_editor_view.h"
#include "features/services/localizer.h"
#include "features/services/testing/in_memory_stores.h"
#include "features/services/testing/rich_text_findings.h"
#include "features/services/testing/scripted_import_export_service.h"
#include "foundation/manual_scheduler.h"
#include "pellum/testing/stub_gesture_recognizer.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/ui/clipboard_wait_note.h"
#include "sorvel/ui/empty_state_card.h"
#include "sorvel/ui/symbol_icons.h"
#include "sorvel/ui/symbol_image.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace sorvel::features::testing;
using pellum::GestureDirection;

namespace {

// Both the registered application and the initial sidebar selection come from this one value, so
// the pane opens on the scope that the fixture's constructor fills.
const AppInfo browser{QStringLiteral("org.example.Browser"), QStringLiteral("Browser"), true,
                      RequiredModifierKeys{RequiredModifierKeys::Key::command}};

// The stores start with one global gesture and three of the browser, which the list shows in the
// order added: Back at row 0, Reopen Closed Tab at row 1 and the blank-named one at row 2. Tests
// address rows by these numbers, so adding or reordering gestures here changes what they select. A
// test holds its pane in a local variable, which goes before the fixture members that the bindings
// refer to.
class GesturesListPaneTest : public ::testing::Test, public GestureListDoubles {
protected:
    GesturesListPaneTest() {
        appsStore->add(browser);
        const auto browserScope = GestureScope::app(browser.bundleIdentifier);
        gesturesStore->add(GestureInfo::make(QStringLiteral("Close Tab"),
                                             {GestureDirection::down, GestureDirection::right}, {},
                                             GestureScope::global()));
        gesturesStore->add(GestureInfo::make(QStringLiteral("Back"), {GestureDirection::left}, {}, browserScope));
        gesturesStore->add(GestureInfo::make(QStringLiteral("Reopen Closed Tab"),
                                             {GestureDirection::up, GestureDirection::left, GestureDirection::down}, {},
                                             browserScope));
        // A name of nothing but spaces still makes a row, so the browser's count is three.
        gesturesStore->add(GestureInfo::make(QStringLiteral("  "), {GestureDirection::upRight}, {}, browserScope));
    }

    // The pane is shown because several tests check isVisible(), move the focus or measure the
    // layout, none of which works on a hidden window. A test that needs less room resizes it
    // afterwards.
    std::unique_ptr<GesturesListPane> make() {
        auto pane = std::make_unique<GesturesListPane>(
            paneServices(english), selectionState.binding(),
            GesturesListPane::SelectedGestureBinding{Binding<std::optional<QUuid>>::over(selectedGesture), {}});
        pane->resize(460, 640);
        pane->show();
        return pane;
    }

    // The picture is not compared with anything; the check fails only when it cannot be written.
    // The folder is made first because save() does not create one.
    void screenshot(QWidget &widget, const QString &name) {
        const QString folder = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name));
    }

    // Loads the real string tables but fixes the language to English, so literal texts such as
    // “Import from Clipboard” can be compared whatever language the machine uses.
    LocalizedStringLookup english{std::make_shared<StringTables>(StringTables::load()),
                                  [] { return QStringList{QStringLiteral("en")}; }};
    SidebarSelectionState selectionState{SidebarSelection::app(browser)};
    // Empty at the start. The pane writes the chosen gesture here. A test that writes it must also
    // call selectedGestureIDDidChange(), since a plain variable announces nothing.
    std::optional<QUuid> selectedGesture;
};

} // namespace

TEST_F(GesturesListPaneTest, ShowsTheScopesGesturesWithInheritedOnesAndTheOnboardingCard) {
    auto pane = make();
    ASSERT_NE(pane->listView(), nullptr);
    // Three rows and not four: the global gesture is inherited by this scope and appears in its
    // own block, never among the rows.
    EXPECT_EQ(pane->listView()->items()->rowCount(), 3);
    EXPECT_TRUE(pane->onboardingCard()->isVisibleTo(pane.get()));
    EXPECT_TRUE(pane->recognitionBanner()->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->placeholder()->isVisibleTo(pane.get()));
    EXPECT_TRUE(pane->inheritedToggleAction()->isVisible());
    // Labelled in words, not by its symbol alone, and pressed while the inherited gestures show.
    auto *toggle =
        qobject_cast<QToolButton *>(pane->findChild<QToolBar *>()->widgetForAction(pane->inheritedToggleAction()));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_FALSE(toggle->text().isEmpty());
    EXPECT_FALSE(toggle->isChecked());

    // The action starts unchecked with the block hidden. Triggering it has to change both the
    // button's state and the block.
    pane->inheritedToggleAction()->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(pane->listView()->inheritedBlock()->isVisibleTo(pane.get()));
    EXPECT_EQ(pane->listView()->inheritedBlock()->objectName(), QStringLiteral("inherited-block-org.example.Browser"));
    // Writes the selection from outside the pane and then announces it, the reverse of a click on
    // a row.
    selectedGesture = pane->listView()->items()->rows().at(1).gesture.id;
    pane->selectedGestureIDDidChange();
    // Lets pending layout and paint work finish so that the picture shows the block and the
    // selected row.
    QApplication::processEvents();
    screenshot(*pane, QStringLiteral("gesture_list_pane.png"));

    // Recognition on and every step done: the banner and the card go.
    pellum::GestureRecognizerControlState control;
    // No event loop turn separates these changes from the checks below, so the pane has to follow
    // the recogniser, the permissions and the stored setting as soon as they change.
    control.isEnabled = true;
    recognizer->publish(control);
    permissionsStore->setFlag(0, true);
    defaults.set(DefaultsKeys::Onboarding::onboardingGesturePerformed, true);
    EXPECT_FALSE(pane->recognitionBanner()->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->onboardingCard()->isVisibleTo(pane.get()));
    screenshot(*pane, QStringLiteral("gesture_list_pane_ready.png"));
}

TEST_F(GesturesListPaneTest, NoSelectionShowsThePlaceholderAndDisablesTheToolbar) {
    // Cleared before make(), so the pane opens without a scope and builds no list view at all.
    selectionState.setSelection(std::nullopt);
    auto pane = make();
    EXPECT_EQ(pane->listView(), nullptr);
    EXPECT_TRUE(pane->placeholder()->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->importMenuButton()->isEnabled());
    EXPECT_FALSE(pane->addAction()->isEnabled());
    EXPECT_FALSE(pane->inheritedToggleAction()->isVisible());
    const auto *card = pane->placeholder()->findChild<ui::EmptyStateCard *>();
    ASSERT_TRUE(card);
    // The symbol is looked up by a string, so a misspelt name would still compile. Both its
    // registration and a drawable icon are checked, and the name is printed on failure.
    EXPECT_TRUE(ui::isKnownSymbol(card->symbol()->symbolName())) << card->symbol()->symbolName().toStdString();
    EXPECT_FALSE(ui::symbolIcon(card->symbol()->symbolName()).isNull());
    screenshot(*pane, QStringLiteral("gesture_list_pane_no_selection.png"));

    // Selecting a scope in the open pane creates the list view that was null above. The one row is
    // the fixture's global gesture.
    selectionState.setSelection(SidebarSelection::global());
    ASSERT_NE(pane->listView(), nullptr);
    EXPECT_EQ(pane->listView()->items()->rowCount(), 1);
    EXPECT_TRUE(pane->addAction()->isEnabled());
}

TEST_F(GesturesListPaneTest, EmptyScopeShowsTheEmptyStateAndAddOpensTheEditor) {
    // This application is not in the store and has no gestures. The global gesture exists all the
    // same, but inherited gestures are not shown at first, so the empty state stands.
    selectionState.setSelection(
        SidebarSelection::app(AppInfo{QStringLiteral("org.example.Empty"), QStringLiteral("Empty"), true, {}}));
    auto pane = make();
    ASSERT_NE(pane->listView(), nullptr);
    EXPECT_TRUE(pane->listView()->emptyState()->isVisibleTo(pane.get()));
    screenshot(*pane, QStringLiteral("gesture_list_pane_empty.png"));

    // The trigger travels from the pane's toolbar to the list model's editor mode, and the sheet
    // is opened from that mode. The pane's own add flag must be down again by then.
    pane->addAction()->trigger();
    ASSERT_TRUE(pane->listModel()->editorMode());
    EXPECT_TRUE(pane->listModel()->editorMode()->isAdd());
    EXPECT_NE(pane->listView()->editorSheet(), nullptr);
    EXPECT_FALSE(pane->model().showAddGesture());
    // Dismissing the sheet has to clear the editor mode as well, or the model would go on
    // reporting an open editor.
    pane->listView()->editorSheet()->reject();
    EXPECT_FALSE(pane->listModel()->editorMode());
}

// Application names come from desktop entries and can be long; the title is cut and the toolbar keeps its buttons.
TEST_F(GesturesListPaneTest, ALongApplicationNameIsCutInTheTitleAndTheToolbarKeepsItsButtons) {
    const QString name = QStringLiteral("An application whose desktop entry gives it a very long name indeed");
    selectionState.setSelection(SidebarSelection::app(AppInfo{QStringLiteral("org.example.Long"), name, true, {}}));
    auto pane = make();
    // The title's width and the button's position are known only after the layout has run.
    QApplication::processEvents();
    auto *title = pane->findChild<QLabel *>(QStringLiteral("gestures-list-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->text(), name);
    // The tooltip holds the full name in a form that may be HTML, so it is turned back into plain
    // text before the comparison.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(title->toolTip()).toPlainText(), name);
    auto *import = pane->findChild<QToolButton *>(QStringLiteral("gestures-list-import-menu"));
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->isVisible());
    // Maps the button's right edge into the pane's coordinates; a button pushed out by the title
    // would end beyond the pane's width.
    EXPECT_LE(import->mapTo(pane.get(), QPoint(import->width(), 0)).x(), pane->width());
    // The title still uses the room there is rather than collapsing to a few letters.
    EXPECT_GT(title->width(), pane->width() / 3);
}

TEST_F(GesturesListPaneTest, DeleteKeyAsksBeforeDeletingAndTheContextMenuFollowsTheSelection) {
    auto pane = make();
    auto *list = pane->listView()->list();
    // Goes through the view's selection model, and the pane must pass the choice on to the bound
    // identifier.
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(selectedGesture, pane->listView()->items()->rows().at(1).gesture.id);

    ASSERT_EQ(list->selectionModel()->selectedIndexes().size(), 1);
    // sendEvent() delivers the key directly and returns when it is handled, so the question can be
    // checked on the next line without waiting.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
    auto *confirmation = pane->listView()->deleteConfirmation();
    ASSERT_NE(confirmation, nullptr);
    // All three gestures are still stored: the key only opens the question, and the click on the
    // confirm button below does the deleting.
    EXPECT_EQ(gesturesStore->gestures(GestureScope::app(browser.bundleIdentifier)).size(), 3);
    EXPECT_EQ(confirmation->defaultButton(), confirmation->button(QMessageBox::Cancel)) << "Return must not delete";
    confirmation->findChild<QPushButton *>(QStringLiteral("gestures-list-delete-confirm"))->click();
    EXPECT_EQ(gesturesStore->gestures(GestureScope::app(browser.bundleIdentifier)).size(), 2);
    EXPECT_EQ(pane->listView()->items()->rowCount(), 2);

    // An empty set of identifiers asks for the menu of the empty area. It gets no parent, so the
    // test owns it.
    std::unique_ptr<QMenu> menu(pane->listView()->makeContextMenu({}, nullptr));
    QStringList names;
    for (auto *action : menu->actions()) {
        names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("gestures-list-menu-add"), QStringLiteral("-"),
                                  QStringLiteral("gestures-list-menu-import-file"),
                                  QStringLiteral("gestures-list-menu-import-clipboard")}));
    // The divider counts as an action: 0 adds, 1 is the divider, 2 imports from a file and 3
    // imports from the clipboard. No preview has been set on the service here, and the import ends
    // in an alert.
    menu->actions().at(3)->trigger();
    EXPECT_TRUE(pane->model().importState().importExportAlert());
    // The alert states its title and shows the message as text, not markup.
    ASSERT_NE(pane->alertBox(), nullptr);
    EXPECT_EQ(pane->alertBox()->text(), pane->model().importState().importExportAlert()->title);
    EXPECT_EQ(pane->alertBox()->informativeText(), pane->model().importState().importExportAlert()->message);
    EXPECT_EQ(pane->alertBox()->textFormat(), Qt::PlainText);
    EXPECT_EQ(pane->alertBox()->icon(), QMessageBox::Warning);
    // Qt puts the informative text in a label of its own, found by Qt's internal object name. Its
    // format is checked separately from that of the box.
    auto *informative = pane->alertBox()->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    pane->alertBox()->close();
}

TEST_F(GesturesListPaneTest, CopiedGesturesComeBackThroughTheImportMenuAndTheEditMenuAndNewGestureOpensTheEditor) {
    auto pane = make();
    // A preview with one entry brings up the confirmation sheet where the previous test got an
    // alert.
    service->preview = GestureImportPreview::empty();
    service->preview.entries.append(previewScope(GestureScope::global(), 1, 0));

    auto *item = pane->findChild<QAction *>(QStringLiteral("gestures-list-import-clipboard"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Import from Clipboard"));
    item->trigger();
    EXPECT_EQ(service->clipboardPreviews, 1);
    auto sheets = pane->findChildren<GestureImportConfirmationSheet *>();
    ASSERT_EQ(sheets.size(), 1);
    sheets.first()->confirmationView()->cancelButton()->click();

    // The Edit menu's Paste posts this notification.
    notifications.post(NotificationNames::pasteGestures);
    EXPECT_EQ(service->clipboardPreviews, 2);

    // The Gestures menu's New Gesture posts this one: the editor opens for the selected scope.
    EXPECT_TRUE(pane->findChildren<GesturesEditorView *>().isEmpty());
    notifications.post(NotificationNames::newGesture);
    EXPECT_EQ(pane->findChildren<GesturesEditorView *>().size(), 1);
}

TEST_F(GesturesListPaneTest, AWaitingClipboardImportShowsANoteWithABusyCursorAndItsCancelButtonEndsIt) {
    auto pane = make();
    // The service now keeps the callback in heldClipboardPreviews and does not answer, so the
    // import stays waiting while the test looks at the note.
    service->holdsClipboardPreviews = true;
    auto *note = pane->clipboardWaitNote();
    ASSERT_NE(note, nullptr);
    // isHidden() tells the note's own state, whether or not its parents are on the screen.
    EXPECT_TRUE(note->isHidden());

    pane->findChild<QAction *>(QStringLiteral("gestures-list-import-clipboard"))->trigger();
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(pane->cursor().shape(), Qt::BusyCursor);
    const auto labels = note->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), QStringLiteral("Reading the clipboard…"));

    auto *cancel = note->findChild<QPushButton *>(QStringLiteral("clipboard-wait-cancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    EXPECT_TRUE(note->isHidden());
    EXPECT_NE(pane->cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(pane->model().isReadingClipboard());
    // Cancelling does not take the callback back from the service. The size is asserted first
    // because takeFirst() must not be called on an empty list.
    ASSERT_EQ(service->heldClipboardPreviews.size(), 1);
    // The answer arrives after the cancel, and it is a good one with a gesture in it. It must be
    // dropped: no confirmation sheet may open for an import the user has ended.
    service->heldClipboardPreviews.takeFirst()(
        AsyncResult<GestureImportPreview>::success(previewOf({previewScope(GestureScope::global(), 1, 0)})));
    EXPECT_TRUE(pane->findChildren<GestureImportConfirmationSheet *>().isEmpty());
}

TEST(GesturesListItemModelTest, DroppingDraggedRowsAsksForAMoveAndLeavesTheRowsToTheStore) {
    GesturesListItemModel items;
    QList<GesturesListRowData> rows;
    for (int i = 0; i < 3; ++i) {
        rows.append({GestureInfo::make(QString::number(i), {GestureDirection::up}, {}, GestureScope::global()),
                     false,
                     {},
                     false});
    }
    items.setRows(rows);
    std::vector<std::pair<std::set<qsizetype>, qsizetype>> moves;
    items.setMoveHandler([&](const std::set<qsizetype> &offsets, qsizetype to) { moves.emplace_back(offsets, to); });
    // The indexes are given last row first, and the handler still receives the set {0, 2}. The
    // caller owns the returned data.
    std::unique_ptr<QMimeData> data(items.mimeData({items.index(2), items.index(0)}));
    // Returns false although the move was asked for. With true, Qt's view would take the drag as a
    // completed move and remove the source rows itself, while here the store makes the change.
    EXPECT_FALSE(items.dropMimeData(data.get(), Qt::MoveAction, 1, 0, {}));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves.front().first, (std::set<qsizetype>{0, 2}));
    // The drop row is handed on uncorrected: 1 is the place before row 1 with the dragged rows
    // still counted.
    EXPECT_EQ(moves.front().second, 1);
    // Only a move counts. A copy of the same data calls no handler, so the list of moves stays at
    // one.
    EXPECT_FALSE(items.dropMimeData(data.get(), Qt::CopyAction, 1, 0, {}));
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_EQ(items.rowCount(), 3);
}

TEST_F(GesturesListPaneTest, ArrowKeysWalkThroughTheGesturesOneRowAtATime) {
    auto pane = make();
    auto *list = pane->listView()->list();
    const auto &rows = pane->listView()->items()->rows();
    ASSERT_EQ(rows.size(), 3);
    list->setFocus();
    // select() changes the selection but not the view's current index, which is where QListView's
    // own arrow handling would start. The first Down must still go from row 0 to row 1.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(selectedGesture, rows.at(0).gesture.id);

    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &event);
    };
    press(Qt::Key_Down);
    // The rows are read again after each key, so the check holds even if the model has replaced
    // them. The walk goes 0, 1, 2 and back to 1.
    EXPECT_EQ(selectedGesture, pane->listView()->items()->rows().at(1).gesture.id);
    press(Qt::Key_Down);
    EXPECT_EQ(selectedGesture, pane->listView()->items()->rows().at(2).gesture.id) << "from the row selected last";
    press(Qt::Key_Up);
    EXPECT_EQ(selectedGesture, pane->listView()->items()->rows().at(1).gesture.id);
}

TEST_F(GesturesListPaneTest, AGestureAddedThroughTheEditorIsSelected) {
    auto pane = make();
    auto *list = pane->listView()->list();
    // Another row is selected beforehand, so the test sees the selection really leave it for the
    // new gesture.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    pane->listModel()->createGesture();
    auto *editor = pane->listView()->editorSheet();
    ASSERT_NE(editor, nullptr);
    // Fills in the editor through its model and saves there, without typing into the fields.
    editor->model().setName(QStringLiteral("Forward"));
    editor->model().setPattern({GestureDirection::right});
    ASSERT_TRUE(editor->model().save());

    const auto stored = gesturesStore->gestures(GestureScope::app(browser.bundleIdentifier));
    ASSERT_EQ(stored.size(), 4);
    // The selection lives in three places: the bound identifier, the list model's set and the
    // view's selection model. All three must name the new gesture, which the store appends as the
    // fourth, at row 3.
    EXPECT_EQ(selectedGesture, stored.last().id);
    EXPECT_EQ(pane->listModel()->selectedGestureIDs(), QSet<QUuid>{stored.last().id});
    const auto selectedRows = list->selectionModel()->selectedIndexes();
    ASSERT_EQ(selectedRows.size(), 1);
    EXPECT_EQ(selectedRows.first().row(), 3) << "the list shows it selected";
}

TEST_F(GesturesListPaneTest, AltUpAndDownAskTheStoreToMoveTheSelectedGesturesOnePlace) {
    auto pane = make();
    QListView *list = pane->listView()->list();
    const auto scope = GestureScope::app(browser.bundleIdentifier);
    // All rows go into one QItemSelection because ClearAndSelect drops what was selected before;
    // selecting row by row would leave only the last.
    const auto select = [&](std::initializer_list<int> rows) {
        QItemSelection selection;
        for (const int row : rows) {
            selection.select(list->model()->index(row, 0), list->model()->index(row, 0));
        }
        list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    };
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::AltModifier);
        QApplication::sendEvent(list, &event);
    };
    // Destinations count places in the list before the move, as a drop's do; at either end nothing moves.
    select({0});
    // Row 0 is at the top, so Up records nothing. Down then records destination 2, the place after
    // row 1, since destination 1 would leave the gesture where it is.
    press(Qt::Key_Up);
    press(Qt::Key_Down);
    select({2});
    // The mirror case at the bottom: Down records nothing and Up records destination 1.
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    select({1, 2});
    // Two neighbours travel in a single move with one destination, 0, and not in two moves.
    press(Qt::Key_Up);
    using Move = InMemoryGesturesStore::Move;
    EXPECT_EQ(gesturesStore->moves, (QList<Move>{Move{scope, {0}, 2}, Move{scope, {2}, 1}, Move{scope, {1, 2}, 0}}));
}

// A selection and Alt+Up or Alt+Down, and the order of the scope's five gestures after it, by their places before.
struct OnePlaceMove {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only, as GoogleTest requires.
    const char *name;
    std::set<int> selected;
    bool up;
    // Lists old places in the new order. {0, 2, 1, 3, 4} says that the gesture once at row 2 now
    // stands second and the one from row 1 third.
    QList<int> order;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const OnePlaceMove &move, std::ostream *out) {
    *out << move.name;
}

// Takes over the filled stores and make() from the pane's fixture and adds only the parameter.
class GesturesListPaneMoveTest : public GesturesListPaneTest, public ::testing::WithParamInterface<OnePlaceMove> {};

TEST_P(GesturesListPaneMoveTest, AltUpAndDownMoveEachSelectedGestureOnePlaceInTheirOrder) {
    const auto scope = GestureScope::app(browser.bundleIdentifier);
    // Two more gestures make five, enough for selections with gaps and for both ends. They are
    // added before the snapshot and before the pane is built.
    gesturesStore->add(GestureInfo::make(QStringLiteral("Forward"), {GestureDirection::right}, {}, scope));
    gesturesStore->add(
        GestureInfo::make(QStringLiteral("Reload"), {GestureDirection::down, GestureDirection::up}, {}, scope));
    const auto before = gesturesStore->gestures(scope);
    ASSERT_EQ(before.size(), 5);
    auto pane = make();
    QListView *list = pane->listView()->list();
    QItemSelection selection;
    for (const int row : GetParam().selected) {
        selection.select(list->model()->index(row, 0), list->model()->index(row, 0));
    }
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);

    QKeyEvent press(QEvent::KeyPress, GetParam().up ? Qt::Key_Up : Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(list, &press);

    QList<int> order;
    for (const auto &gesture : gesturesStore->gestures(scope)) {
        // Translates the store's present order into places in the snapshot. After OneDown this
        // gives 0, 2, 1, 3, 4; a gesture missing from the snapshot would give -1 and fail.
        order.append(static_cast<int>(before.indexOf(gesture)));
    }
    EXPECT_EQ(order, GetParam().order);
    // Collected from the snapshot because the rows have changed: the selection must follow the
    // gestures and not stay on the row numbers.
    QSet<QUuid> stillSelected;
    for (const int row : GetParam().selected) {
        stillSelected.insert(before.at(row).id);
    }
    EXPECT_EQ(pane->listModel()->selectedGestureIDs(), stillSelected) << "the moved gestures stay selected";
}

// A selected gesture changes places with the unselected one next to it, and one at the end stays
// and blocks those resting against it. Rows 0, 2 and 4 going down: 4 stays, 0 passes 1 and 2
// passes 3, which gives 1, 0, 3, 2, 4. Neighbours 1 and 2 going down let 3 jump over both, which
// gives 0, 3, 1, 2, 4. Rows 3 and 4 cannot go down at all.
INSTANTIATE_TEST_SUITE_P(
    Selections, GesturesListPaneMoveTest,
    ::testing::Values(OnePlaceMove{"OneDown", {1}, false, {0, 2, 1, 3, 4}},
                      OnePlaceMove{"TwoApartDown", {0, 3}, false, {1, 0, 2, 4, 3}},
                      OnePlaceMove{"TwoApartUpTheFirstAtTheTop", {0, 3}, true, {0, 1, 3, 2, 4}},
                      OnePlaceMove{"ThreeApartDownTheLastAtTheBottom", {0, 2, 4}, false, {1, 0, 3, 2, 4}},
                      OnePlaceMove{"TwoApartUp", {1, 3}, true, {1, 0, 3, 2, 4}},
                      OnePlaceMove{"NeighboursDown", {1, 2}, false, {0, 3, 1, 2, 4}},
                      OnePlaceMove{"NeighboursAtTheBottomStay", {3, 4}, false, {0, 1, 2, 3, 4}},
                      OnePlaceMove{"NeighboursAtTheTopStayTheOtherMoves", {0, 1, 3}, true, {0, 1, 3, 2, 4}}),
    [](const ::testing::TestParamInfo<OnePlaceMove> &info) { return std::string(info.param.name); });

// Keyboard only: Tab reaches the "+" that adds a gesture, Return opens the selected gesture, and Shift+F10 opens the
// menu of the row with the focus.
TEST_F(GesturesListPaneTest, TheKeyboardAloneAddsOpensAndReachesTheMenuOfAGesture) {
    auto pane = make();
    // Keyboard focus exists only in an active window. Without it focusWidget() could be null and
    // the key clicks below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    QListView *list = pane->listView()->list();
    // An action cannot take the focus; the button that the toolbar made for it can.
    auto *add =
        pane->findChild<QToolBar *>()->widgetForAction(pane->findChild<QAction *>(QStringLiteral("gestures-list-add")));
    ASSERT_NE(add, nullptr);
    list->setFocus();
    bool reached = false;
    // Tab goes round the window without end, so the limit of 20 turns an unreachable button into a
    // failure and not a hang.
    for (int step = 0; step < 20 && !reached; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == add;
    }
    ASSERT_TRUE(reached) << "Tab reaches the add button";
    // Space is the key that presses a focused button in Qt.
    QTest::keyClick(add, Qt::Key_Space);
    ASSERT_NE(pane->listView()->editorSheet(), nullptr) << "the add button opens the editor";
    EXPECT_EQ(pane->listView()->editorSheet()->model().mode(), GesturesEditorMode::add());
    pane->listView()->editorSheet()->reject();
    QApplication::processEvents();

    list->setFocus();
    // Unlike select() on the selection model, this also moves the current index, which Return and
    // the menu key below depend on.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(pane->listView()->editorSheet(), nullptr) << "Return opens the selected gesture";
    EXPECT_EQ(pane->listView()->editorSheet()->model().mode(),
              GesturesEditorMode::edit(pane->listView()->items()->rows().at(1).gesture));
    pane->listView()->editorSheet()->reject();
    QApplication::processEvents();

    list->setFocus();
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    // The test goes on while the menu is open, so the menu must be shown without blocking. It is
    // looked up by name among the pane's children.
    QMenu *menu = pane->findChild<QMenu *>(QStringLiteral("gestures-list-context-menu"));
    ASSERT_NE(menu, nullptr) << "Shift+F10 opens the row's menu";
    EXPECT_TRUE(menu->isVisible());
    // The delete entry tells the row's menu from that of the empty area, which offers only adding
    // and importing.
    EXPECT_NE(menu->findChild<QAction *>(QStringLiteral("gestures-list-menu-delete")), nullptr);
    menu->close();
}

// The smallest the main window lets this column become: the card's steps and the banner keep every line, and the
// list gives up the height instead (it scrolls).
TEST_F(GesturesListPaneTest, AtTheSmallestSizeTheCardAndTheBannerKeepEveryLine) {
    auto pane = make();
    pane->resize(300, 440);
    QApplication::processEvents();
    ASSERT_TRUE(pane->onboardingCard()->isVisible());
    ASSERT_TRUE(pane->recognitionBanner()->isVisible());
    QList<QLabel *> labels = pane->onboardingCard()->findChildren<QLabel *>();
    labels += pane->recognitionBanner()->findChildren<QLabel *>();
    for (const QLabel *label : std::as_const(labels)) {
        // Only wrapping labels can lose lines when the column narrows, and heightForWidth() gives
        // no usable height for the others.
        if (!label->isVisible() || !label->wordWrap()) {
            continue;
        }
        // heightForWidth() is the height the text needs at the label's present width. A smaller
        // label would cut off its last lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
    // The list's rectangle is moved into the pane's coordinates so that the two bottoms compare.
    // In a pane 440 high the last row of pixels is 439.
    const QRect list(pane->listView()->mapTo(pane.get(), QPoint(0, 0)), pane->listView()->size());
    EXPECT_LE(list.bottom(), pane->rect().bottom()) << "the list ends inside the column";
    screenshot(*pane, QStringLiteral("gesture_list_pane_smallest.png"));
}

// Gesture names come from imports and application names from desktop entries: the rows, the title, the inherited
// block, the context menu and the delete confirmation show them as they are.
TEST_F(GesturesListPaneTest, ShowsHostileGestureAndApplicationNamesAsPlainText) {
    const AppInfo hostileApp{QStringLiteral("org.example.Hostile"), hostileName, true, {}};
    appsStore->add(hostileApp);
    const auto scope = GestureScope::app(hostileApp.bundleIdentifier);
    // The same name goes to the application, to one of its gestures and to a global gesture, so
    // the title, a row and the inherited block all have to show it.
    gesturesStore->add(GestureInfo::make(hostileName, {GestureDirection::left}, {}, scope));
    gesturesStore->add(GestureInfo::make(hostileName, {GestureDirection::up}, {}, GestureScope::global()));
    selectionState.setSelection(SidebarSelection::app(hostileApp));
    auto pane = make();
    pane->inheritedToggleAction()->trigger();
    auto *list = pane->listView()->list();
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    // The menu has no parent and so is not among the pane's children, which is why it is passed to
    // the search separately. value_or() keeps an empty selection from throwing.
    std::unique_ptr<QMenu> menu(pane->listView()->makeContextMenu({selectedGesture.value_or(QUuid())}, nullptr));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
    ASSERT_NE(pane->listView()->deleteConfirmation(), nullptr);
    // An import's report names what it left out.
    pane->model().importState().setImportExportAlert(ImportExportAlertMessage(hostileName, hostileName, true));
    ASSERT_NE(pane->alertBox(), nullptr);

    // The search runs while the menu, the delete question and the alert all exist, so one pass
    // covers them together with the pane.
    const QStringList findings = richTextFindings(*pane, {menu.get()});
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    pane->listView()->deleteConfirmation()->close();
    pane->alertBox()->close();
}
