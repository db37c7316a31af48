// Where the keyboard is in the main window: after clicks on what takes no
// focus, after every menu, dialog, sheet and popup however it was opened, and
// on the way Tab takes through the three columns, with a mark that shows it.

#include "shell/testing/program_main_window.h"

#include "features/gesture_actions/gesture_action_list.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/ui/focus_return.h"
#include "sorvel/ui/notice_banner.h"
#include "testing/test_artifacts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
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

QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1f, 0x1f, 0x1f);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Text, QColor(0xee, 0xee, 0xee));
        palette.setColor(group, QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
        palette.setColor(group, QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        palette.setColor(group, QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
        palette.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        palette.setColor(group, QPalette::Midlight, QColor(0x44, 0x44, 0x44));
        palette.setColor(group, QPalette::Mid, QColor(0x30, 0x30, 0x30));
        palette.setColor(group, QPalette::Dark, QColor(0x18, 0x18, 0x18));
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    return palette;
}

// The main window with Firefox registered and three of its gestures, each with
// actions a test run can run, the first selected and the keyboard on the list;
// and the program's one focus keeper.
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

// Titles, a toolbar's buttons and the space around them take no focus: clicking
// them leaves the keyboard on the gesture list, where Down goes on to the next
// gesture.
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

// One way to an overlay: the control it is opened from and, for one reached
// through a menu, the menu's item.
struct OverlayCase {
    const char *name;
    Opening opening;
    // The control clicked, or given the keyboard by Tab and pressed with Space;
    // for a context menu, the list whose current row is right-clicked or gets
    // Shift+F10.
    const char *opener;
    // The item of the menu the opener shows that opens the overlay; none when the
    // menu is the overlay.
    const char *item = nullptr;
};

void PrintTo(const OverlayCase &overlay, std::ostream *out) {
    *out << overlay.name << (overlay.opening == Opening::mouse ? " by mouse" : " by keyboard");
}

class MainWindowOverlayFocusTest : public MainWindowFocusTest, public ::testing::WithParamInterface<OverlayCase> {
protected:
    void TearDown() override { *m_running = false; }

    // Runs `step` on each turn of the event loop until it answers true, also
    // inside the loop of a menu that blocks the call that opened it; never after
    // the test.
    void onEachTurnUntil(std::function<bool()> step) {
        auto attempt = std::make_shared<std::function<void(int)>>();
        // The pending turn holds the attempt; the attempt itself only looks at it, so nothing is kept once the
        // chain ends.
        std::weak_ptr<std::function<void(int)>> self = attempt;
        *attempt = [self, step, running = m_running](int left) {
            if (*running && !step() && left > 0) {
                QTimer::singleShot(0, [next = self.lock(), left] { (*next)(left - 1); });
            }
        };
        QTimer::singleShot(0, [attempt] { (*attempt)(1000); });
    }

    // Shows the context menu of the list's current row as a right click there
    // does: the window system sends the event on the press.
    static void rightClickCurrentRow(QAbstractItemView &list) {
        const QPoint row = list.visualRect(list.currentIndex()).center();
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, row);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, row, list.viewport()->mapToGlobal(row));
        QApplication::sendEvent(list.viewport(), &menu);
    }

    // A menu item chosen as the user would: clicked, or reached with Down and
    // taken with Return.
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

    // The window that holds the keyboard for a while: an open menu or a dialog of
    // the main window.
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
        // What the desktop does on showing it (activating a dialog) comes first, as
        // it would before a key.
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

// How much of a control's look changes when it gets the keyboard: the pixels in
// and around it that differ clearly.
int pixelsMarked(const QImage &unfocused, const QImage &focused, const QRect &area) {
    int marked = 0;
    const QRect around = area.adjusted(-3, -3, 3, 3).intersected(focused.rect());
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            const QColor a = unfocused.pixelColor(x, y);
            const QColor b = focused.pixelColor(x, y);
            const int difference =
                std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
            if (difference >= 60) {
                ++marked;
            }
        }
    }
    return marked;
}

struct Scheme {
    const char *name;
    std::function<QPalette()> palette;
};

void PrintTo(const Scheme &scheme, std::ostream *out) {
    *out << scheme.name;
}

class MainWindowTabTest : public MainWindowFocusTest, public ::testing::WithParamInterface<Scheme> {
protected:
    void SetUp() override {
        m_palette = QApplication::palette();
        QApplication::setPalette(GetParam().palette());
        MainWindowFocusTest::SetUp();
    }
    void TearDown() override { QApplication::setPalette(m_palette); }

    // The column that holds the widget: 0 the sidebar, 1 the gesture list, 2 the
    // detail; -1 above them.
    int columnOf(const QWidget *widget) const {
        const QSplitter *columns = window->findChild<QSplitter *>(QStringLiteral("main-split-view"));
        for (int index = 0; index < columns->count(); ++index) {
            if (columns->widget(index)->isAncestorOf(widget)) {
                return index;
            }
        }
        return -1;
    }

    QImage picture() const { return window->grab().toImage(); }

    QRect areaOf(const QWidget *widget) const {
        const qreal ratio = window->devicePixelRatioF();
        const QRect logical(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        return QRect((QPointF(logical.topLeft()) * ratio).toPoint(), (QSizeF(logical.size()) * ratio).toSize());
    }

private:
    QPalette m_palette;
};

// From the first control of the window (a banner's button above the columns),
// Tab walks every control of the window once, the columns in reading order, and
// each stop shows that it has the keyboard; Shift+Tab walks back the same way.
TEST_P(MainWindowTabTest, TabWalksTheColumnsInReadingOrderAndEveryStopShowsTheFocus) {
    // The window as it is after a while: a step of the onboarding done (the card
    // shows its steps anew) and another gesture opened. What the panes make anew
    // is made after the rest of the window.
    doubles.defaults.set(DefaultsKeys::Onboarding::onboardingGesturePerformed, true);
    window->model().setSelectedGestureID(gestures().at(1).id);
    // A notice above the columns, as the program shows one where the desktop has
    // no notification service.
    ui::NoticeBoard notices;
    notices.post({QStringLiteral("Open URL did not run"), QStringLiteral("No browser is installed.")});
    window->showAboveContent(new ui::NoticeBanner(notices, strings));
    // The content is shown again on a later turn.
    QApplication::processEvents();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *first = named(QStringLiteral("notice-banner-dismiss"));
    ASSERT_NE(first, nullptr);
    // Reached by the keyboard, as the style wants it before it marks a button's
    // focus.
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), first);
    QList<QWidget *> stops{first};
    QList<QImage> pictures{picture()};
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first) {
            break;
        }
        ASSERT_FALSE(stops.contains(QApplication::focusWidget()))
            << "Tab came back to " << qPrintable(QApplication::focusWidget()->objectName()) << " before the end";
        stops.append(QApplication::focusWidget());
        pictures.append(picture());
    }
    ASSERT_EQ(QApplication::focusWidget(), first) << "round to the first stop";

    QStringList walk;
    for (const QWidget *stop : stops) {
        walk.append(stop->objectName().isEmpty() ? QString::fromLatin1(stop->metaObject()->className())
                                                 : stop->objectName());
    }
    SCOPED_TRACE(walk.join(u", ").toStdString());
    for (const auto *name :
         {"sidebar-list", "sidebar-add-button", "gestures-list", "gestures-list-add", "actions-add", "actions-test"}) {
        EXPECT_TRUE(stops.contains(named(QString::fromLatin1(name)))) << name << " is a stop";
    }
    EXPECT_TRUE(stops.contains(actionList())) << "the action list is a stop";
    for (qsizetype index = 1; index < stops.size(); ++index) {
        const QWidget *previous = stops.at(index - 1);
        const QWidget *stop = stops.at(index);
        ASSERT_LE(columnOf(previous), columnOf(stop))
            << "from " << qPrintable(previous->objectName()) << " back to " << qPrintable(stop->objectName());
        if (columnOf(previous) == columnOf(stop)) {
            const QRect before(previous->mapTo(window.get(), QPoint(0, 0)), previous->size());
            const QRect after(stop->mapTo(window.get(), QPoint(0, 0)), stop->size());
            EXPECT_TRUE(after.center().y() > before.bottom() ||
                        (after.center().y() >= before.top() && after.left() > before.left()))
                << qPrintable(stop->objectName()) << " stands above or left of " << qPrintable(previous->objectName());
        }
    }
    for (qsizetype index = 0; index < stops.size(); ++index) {
        const QImage &focused = pictures.at(index);
        const QImage &unfocused = pictures.at((index + 1) % stops.size());
        const QRect area = areaOf(stops.at(index));
        const int perimeter = area.width() + area.height();
        EXPECT_GE(pixelsMarked(unfocused, focused, area), std::min(perimeter, 40))
            << "no visible focus mark on " << qPrintable(walk.at(index));
    }

    for (qsizetype index = stops.size() - 1; index > 0; --index) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), stops.at(index)) << "Shift+Tab walks back the same way";
    }

    // What a keyboard user sees in each list.
    for (auto *list : {named(QStringLiteral("sidebar-list")), static_cast<QWidget *>(gestureList()),
                       static_cast<QWidget *>(actionList())}) {
        list->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QRect shown = areaOf(list->parentWidget()).adjusted(-8, -8, 8, 8).intersected(picture().rect());
        picture().copy(shown).save(testing_support::testArtifactPath(
            QStringLiteral("focus-%1-%2.png").arg(list->objectName(), QString::fromLatin1(GetParam().name))));
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, MainWindowTabTest,
                         ::testing::Values(Scheme{"light", [] { return QApplication::style()->standardPalette(); }},
                                           Scheme{"dark", darkPalette}),
                         [](const ::testing::TestParamInfo<Scheme> &info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel::shell
