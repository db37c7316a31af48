// Where the keyboard is in the main window: after clicks on what takes no focus, and after every menu, dialog, sheet
// and popup however it was opened.

#include "shell/testing/program_main_window.h"

#include "features/gesture_actions/gesture_action_list.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/ui/focus_return.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace sorvel::shell {
namespace {

using pellum::GestureDirection;

// The main window with Firefox registered and three of its gestures, each with actions a test run can run, the first
// selected and the keyboard on the list; and the program's one focus keeper.
class MainWindowFocusTest : public ::testing::Test, public testing::ProgramMainWindow {
protected:
    void SetUp() override {
        AppInfo firefox;
        firefox.bundleIdentifier = QStringLiteral("firefox-esr");
        firefox.displayName = QStringLiteral("Firefox");
        const auto &boot = root->bootstrap();
        boot.registeredAppsStore->add(firefox);
        scope = GestureScope::app(firefox.bundleIdentifier);
        for (const auto &[name, pattern] :
             {std::pair{QStringLiteral("Back"), GesturePattern{GestureDirection::left}},
              std::pair{QStringLiteral("Forward"), GesturePattern{GestureDirection::right}},
              std::pair{QStringLiteral("Reload"), GesturePattern{GestureDirection::down, GestureDirection::up}}}) {
            boot.gesturesStore->add(
                GestureInfo::make(name, pattern,
                                  {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘ + R"))),
                                   GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org")))},
                                  scope));
        }
        installedApplications.append({QStringLiteral("Mousepad"), QStringLiteral("/nowhere/mousepad.desktop"), {}});
        window = makeMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->model().setSelection(SidebarSelection::app(*boot.registeredAppsStore->app(firefox.bundleIdentifier)));
        window->model().setSelectedGestureID(gestures().first().id);
        QApplication::processEvents();
        gestureList()->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), gestureList());
    }

    QList<GestureInfo> gestures() const { return root->bootstrap().gesturesStore->gestures(scope); }

    QListView *gestureList() const { return window->findChild<QListView *>(QStringLiteral("gestures-list")); }
    QListView *actionList() const { return window->findChild<features::GestureActionList *>()->listView(); }

    template <typename Widget = QWidget> Widget *named(const QString &name) const {
        if (auto *widget = window->findChild<Widget *>(name)) {
            return widget;
        }
        // A toolbar's action is shown by a button of its own.
        for (auto *toolbar : window->findChildren<QToolBar *>()) {
            for (QAction *action : toolbar->actions()) {
                if (action->objectName() == name) {
                    return qobject_cast<Widget *>(toolbar->widgetForAction(action));
                }
            }
        }
        return nullptr;
    }

    GestureScope scope = GestureScope::global();
    std::unique_ptr<MainWindow> window;
    ui::FocusReturn focusReturn;
};

// Titles, a toolbar's buttons and the space around them take no focus: clicking them leaves the keyboard on the
// gesture list, where Down goes on to the next gesture.
TEST_F(MainWindowFocusTest, ClicksOnWhatTakesNoFocusLeaveTheKeyboardWhereItWas) {
    QList<QWidget *> targets;
    for (const auto *name : {"gestures-list-title", "gestures-list-subtitle", "gestures-list-toolbar",
                             "sidebar-toolbar", "gestures-detail-title", "gestures-detail-toolbar"}) {
        targets.append(named(QString::fromLatin1(name)));
        ASSERT_NE(targets.last(), nullptr) << name;
    }
    targets.append(window->findChild<QSplitter *>(QStringLiteral("main-split-view"))->handle(1));
    for (QWidget *target : targets) {
        SCOPED_TRACE(qPrintable(target->objectName()));
        // A spot of the widget's own, clear of its buttons and labels.
        QPoint spot(-1, -1);
        for (int y = 1; y < target->height() && spot.x() < 0; y += 2) {
            for (int x = 1; x < target->width() && spot.x() < 0; x += 2) {
                if (!target->childAt(x, y)) {
                    spot = QPoint(x, y);
                }
            }
        }
        ASSERT_GE(spot.x(), 0);
        QTest::mouseClick(target, Qt::LeftButton, {}, spot);
        EXPECT_EQ(QApplication::focusWidget(), gestureList())
            << "the keyboard went to " << qPrintable(QApplication::focusWidget()->objectName());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(window->model().selectedGestureID(), gestures().at(1).id) << "Down goes on to the next gesture";
}

enum class Opening { mouse, keyboard };

// One way to an overlay: the control it is opened from and, for one reached through a menu, the menu's item.
struct OverlayCase {
    const char *name;
    Opening opening;
    // The control clicked, or given the keyboard by Tab and pressed with Space; for a context menu, the list whose
    // current row is right-clicked or gets Shift+F10.
    const char *opener;
    // The item of the menu the opener shows that opens the overlay; none when the menu is the overlay.
    const char *item = nullptr;
};

void PrintTo(const OverlayCase &overlay, std::ostream *out) {
    *out << overlay.name << (overlay.opening == Opening::mouse ? " by mouse" : " by keyboard");
}

class MainWindowOverlayFocusTest : public MainWindowFocusTest, public ::testing::WithParamInterface<OverlayCase> {
protected:
    void TearDown() override { *m_running = false; }

    // Runs `step` on each turn of the event loop until it answers true, also inside the loop of a menu that blocks
    // the call that opened it; never after the test.
    void onEachTurnUntil(std::function<bool()> step) {
        auto attempt = std::make_shared<std::function<void(int)>>();
        *attempt = [attempt, step, running = m_running](int left) {
            if (*running && !step() && left > 0) {
                QTimer::singleShot(0, [attempt, left] { (*attempt)(left - 1); });
            }
        };
        QTimer::singleShot(0, [attempt] { (*attempt)(1000); });
    }

    // Shows the context menu of the list's current row as a right click there does: the window system sends the
    // event on the press.
    static void rightClickCurrentRow(QAbstractItemView &list) {
        const QPoint row = list.visualRect(list.currentIndex()).center();
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, row);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, row, list.viewport()->mapToGlobal(row));
        QApplication::sendEvent(list.viewport(), &menu);
    }

    // A menu item chosen as the user would: clicked, or reached with Down and taken with Return.
    static void choose(QMenu &menu, QAction &action, Opening opening) {
        if (opening == Opening::mouse) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&action).center());
            return;
        }
        for (int step = 0; step < 40 && menu.activeAction() != &action; ++step) {
            QTest::keyClick(&menu, Qt::Key_Down);
        }
        QTest::keyClick(&menu, Qt::Key_Return);
    }

    // The window that holds the keyboard for a while: an open menu or a dialog of the main window.
    static QWidget *openOverlay() {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            return popup;
        }
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal->isVisible() ? modal : nullptr;
    }

private:
    std::shared_ptr<bool> m_running = std::make_shared<bool>(true);
};

TEST_P(MainWindowOverlayFocusTest, AfterItClosesTheKeyboardIsBackOnTheWidgetThatHadIt) {
    const OverlayCase &overlay = GetParam();
    // The detail pane's test run asks first.
    doubles.defaults.set(DefaultsKeys::GestureRecognition::skipGestureTestConfirmation, false);
    QWidget *opener = named(QString::fromLatin1(overlay.opener));
    ASSERT_NE(opener, nullptr) << overlay.opener;
    auto *list = qobject_cast<QAbstractItemView *>(opener);
    if (overlay.opening == Opening::keyboard) {
        opener->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), opener);
    } else if (list) {
        list->setFocus(Qt::MouseFocusReason);
    }
    if (list && !list->currentIndex().isValid()) {
        list->setCurrentIndex(list->model()->index(0, 0));
    }
    QWidget *hadIt = QApplication::focusWidget();

    QStringList shown;
    bool closed = false;
    onEachTurnUntil([&] {
        QWidget *open = openOverlay();
        if (!open) {
            return false;
        }
        // What the desktop does on showing it (activating a dialog) comes first, as it would before a key.
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(open);
        if (overlay.item && menu) {
            auto *item = menu->findChild<QAction *>(QString::fromLatin1(overlay.item));
            if (!item) {
                ADD_FAILURE() << "no item " << overlay.item;
                menu->close();
                return true;
            }
            shown.append(QString::fromLatin1(open->metaObject()->className()));
            choose(*menu, *item, overlay.opening);
            // The item opens the overlay next, on this or a later turn.
            onEachTurnUntil([&] {
                QWidget *next = openOverlay();
                if (!next || qobject_cast<QMenu *>(next)) {
                    return false;
                }
                QApplication::processEvents();
                shown.append(QString::fromLatin1(next->metaObject()->className()));
                QTest::keyClick(next, Qt::Key_Escape);
                closed = true;
                return true;
            });
            return true;
        }
        shown.append(QString::fromLatin1(open->metaObject()->className()));
        QTest::keyClick(open, Qt::Key_Escape);
        closed = true;
        return true;
    });
    if (list) {
        if (overlay.opening == Opening::mouse) {
            rightClickCurrentRow(*list);
        } else {
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        }
    } else if (overlay.opening == Opening::mouse) {
        QTest::mouseClick(opener, Qt::LeftButton);
    } else {
        QTest::keyClick(opener, Qt::Key_Space);
    }
    // Until the window is active again: the desktop activates it on a later turn.
    for (int turn = 0; turn < 100 && !(closed && !openOverlay() && QApplication::activeWindow() == window.get() &&
                                       QGuiApplication::focusWindow() == window->windowHandle());
         ++turn) {
        QApplication::processEvents();
    }
    ASSERT_TRUE(closed) << "nothing opened";
    EXPECT_EQ(openOverlay(), nullptr);

    EXPECT_EQ(QApplication::focusWidget(), hadIt)
        << "after " << shown.join(u" then ").toStdString() << " the keyboard is on "
        << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
    if (hadIt == gestureList()) {
        const QUuid before = window->model().selectedGestureID().value_or(QUuid());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_NE(window->model().selectedGestureID().value_or(QUuid()), before) << "Down goes on to the next gesture";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, MainWindowOverlayFocusTest, ::testing::ValuesIn([] {
                             const OverlayCase ways[] = {
                                 {"SidebarAddMenu", {}, "sidebar-add-button"},
                                 {"ApplicationPicker", {}, "sidebar-add-button", "sidebar-add-choose-application"},
                                 {"ImportMenu", {}, "gestures-list-import-menu"},
                                 {"GestureEditorSheet", {}, "gestures-list-add"},
                                 {"AddActionMenu", {}, "actions-add"},
                                 {"ParameterSheet", {}, "actions-add", "actions-add-command"},
                                 {"TestRunConfirmation", {}, "actions-test"},
                                 {"GestureContextMenu", {}, "gestures-list"},
                                 {"DeleteConfirmation", {}, "gestures-list", "gestures-list-menu-delete"},
                                 {"ActionContextMenu", {}, "actions-list-view"},
                             };
                             std::vector<OverlayCase> cases;
                             for (const auto opening : {Opening::mouse, Opening::keyboard}) {
                                 for (OverlayCase way : ways) {
                                     way.opening = opening;
                                     cases.push_back(way);
                                 }
                             }
                             return cases;
                         }()),
                         [](const ::testing::TestParamInfo<OverlayCase> &info) {
                             return std::string(info.param.name) +
                                    (info.param.opening == Opening::mouse ? "_ByMouse" : "_ByKeyboard");
                         });

} // namespace
} // namespace sorvel::shell
