// The program's main window on a live desktop: every menu, dialog and picker its toolbars open, opened by a click or
// from the keyboard and put away with Escape, leaves the keyboard where it was, also at 200 %.

#include "shell/testing/program_main_window.h"

#include "runtime/x11/qt_root_property_relay.h"
#include "runtime/x11/x11_application_presentation.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/ui/focus_return.h"

#include "testing/server_properties.h"
#include "x11support/display_connection.h"
#include "x11support/root_property_monitor.h"
#include "x11support/window_properties.h"

#include "testing/test_artifacts.h"
#include "testing/x11_test_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace sorvel::shell {
namespace {

using pellum::GestureDirection;

enum class Opening { click, keyboard };

// The control that opens the overlay and, for one reached through a menu, the menu's item that does.
struct Opener {
    const char *name;
    const char *control;
    const char *item = nullptr;
    Opening opening = Opening::click;
};

void PrintTo(const Opener &opener, std::ostream *out) {
    *out << opener.name << (opener.opening == Opening::click ? " by a click" : " from the keyboard");
}

bool xdotool(const QStringList &arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool spinUntil(const std::function<bool()> &condition) {
    return testing_support::spinEventLoopUntil(condition, std::chrono::milliseconds(15000));
}

// Steps a user takes one after another, each as soon as what it needs is on screen. They run from a timer, so they go
// on inside the loop of a menu or dialog that blocks the call that opened it.
class UserSteps {
public:
    // `attempt` answers whether it acted; until it does, it is tried again on a later turn.
    void then(const char *what, std::function<bool()> attempt) { m_steps.push_back({what, std::move(attempt)}); }

    // Runs the steps; on a step that never gets its chance, closes whatever is open and names the step.
    std::optional<QString> run() {
        QElapsedTimer clock;
        clock.start();
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (m_next >= m_steps.size() || m_failed) {
                return;
            }
            if (m_steps.at(m_next).attempt()) {
                ++m_next;
                clock.restart();
            } else if (clock.elapsed() > 15000) {
                m_failed = true;
                // Unwinds a menu's or dialog's own loop.
                while (QWidget *open = QApplication::activePopupWidget()) {
                    open->close();
                }
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    modal->close();
                }
            }
        });
        timer.start();
        spinUntil([&] { return m_next >= m_steps.size() || m_failed; });
        if (m_next < m_steps.size()) {
            return QString::fromLatin1(m_steps.at(m_next).what);
        }
        return std::nullopt;
    }

private:
    struct Step {
        const char *what;
        std::function<bool()> attempt;
    };
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_failed = false;
};

// The main window with Firefox registered and three of its gestures, the first selected, on the live desktop with the
// program's focus keeper.
class MainWindowFocusLiveTest : public ::testing::TestWithParam<Opener>,
                                public testing::ProgramMainWindow,
                                protected testing_support::ServerProperties {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection);
        // A menu of the window manager left open by an earlier click would take the clicks.
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        runtime::setDockIconVisible(presentation, false);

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
            boot.gesturesStore->add(GestureInfo::make(
                name, pattern, {GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org")))},
                scope));
        }
        installedApplications.append({QStringLiteral("Mousepad"), QStringLiteral("/nowhere/mousepad.desktop"), {}});
        // The test run asks first.
        doubles.defaults.set(DefaultsKeys::GestureRecognition::skipGestureTestConfirmation, false);

        window = makeMainWindow();
        window->setWindowTitle(QStringLiteral("Sorvel main window focus test"));
        // Whole on the desktop, also at 200 %, where it spans both monitors, so that every button can be clicked.
        const QRect screen = window->screen()->availableVirtualGeometry();
        window->setGeometry(
            QRect(screen.topLeft() + QPoint(20, 40), window->size()).intersected(screen.adjusted(0, 0, -20, -20)));
        ASSERT_TRUE(spinUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        presentation.bringToFront(*window->windowHandle());
        ASSERT_TRUE(spinUntil(
            [&] { return activeWindow() == window->winId() && QApplication::activeWindow() == window.get(); }));
        window->model().setSelection(SidebarSelection::app(*boot.registeredAppsStore->app(firefox.bundleIdentifier)));
        window->model().setSelectedGestureID(gestures().first().id);
        ASSERT_TRUE(spinUntil([&] { return gestureList()->currentIndex().row() == 0; }));
    }

    void TearDown() override { window.reset(); }

    std::optional<unsigned long> activeWindow() const {
        return properties->window(connection->rootWindow(), "_NET_ACTIVE_WINDOW");
    }

    QList<GestureInfo> gestures() const { return root->bootstrap().gesturesStore->gestures(scope); }

    QListView *gestureList() const { return window->findChild<QListView *>(QStringLiteral("gestures-list")); }

    QWidget *control(const QString &name) const {
        if (auto *widget = window->findChild<QWidget *>(name)) {
            return widget;
        }
        // A toolbar's action is shown by a button of its own.
        for (auto *toolbar : window->findChildren<QToolBar *>()) {
            for (QAction *action : toolbar->actions()) {
                if (action->objectName() == name) {
                    return toolbar->widgetForAction(action);
                }
            }
        }
        return nullptr;
    }

    // A click through the X server at a spot of the widget, in the device pixels of its window.
    static bool click(QWidget &widget, QPoint inside) {
        QWidget *top = widget.window();
        const QPoint at = (QPointF(widget.mapTo(top, inside)) * top->devicePixelRatio()).toPoint();
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(top->winId()),
                        QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                        QStringLiteral("1")});
    }

    static bool key(const char *name) { return xdotool({QStringLiteral("key"), QString::fromLatin1(name)}); }

    // The menu or dialog that holds the keyboard for a while, once the desktop shows it.
    QWidget *shownOverlay() const {
        QWidget *open = QApplication::activePopupWidget();
        if (!open) {
            open = QApplication::activeModalWidget();
        }
        if (!open || !open->isVisible() || !open->windowHandle() || !open->windowHandle()->isExposed()) {
            return nullptr;
        }
        // A dialog is shown once the desktop gave it the focus.
        return qobject_cast<QMenu *>(open) || activeWindow() == open->winId() ? open : nullptr;
    }

    void saveScreen(const QString &name) const {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            screen->grabWindow(0).save(testing_support::testArtifactPath(
                QStringLiteral("main-window-focus-%1-%2x.png").arg(name).arg(window->devicePixelRatio())));
        }
    }

    // Qt follows the root's properties as the program has it: through the monitor, only their changes of value.
    std::shared_ptr<x11support::RootPropertyMonitor> rootProperties = x11support::RootPropertyMonitor::start();
    std::unique_ptr<runtime::QtRootPropertyRelay> qtRootProperties =
        runtime::QtRootPropertyRelay::start(rootProperties);
    runtime::X11ApplicationPresentation presentation;
    ui::FocusReturn focusReturn{[this](QWindow &shown) { presentation.returnFocus(shown); }};
    GestureScope scope = GestureScope::global();
    std::unique_ptr<MainWindow> window;
};

// A click on a gesture gives the list the keyboard; the click on a toolbar's button that opens a menu, dialog or
// picker leaves it there, and after Escape it is there again: Down goes on to the next gesture. Opened from the
// keyboard, the keyboard goes back to the button.
TEST_P(MainWindowFocusLiveTest, AfterEscapeTheKeyboardIsWhereItWasBeforeTheOpeningClickOrKey) {
    const Opener &opener = GetParam();
    QWidget *button = control(QString::fromLatin1(opener.control));
    ASSERT_NE(button, nullptr) << opener.control;
    QListView *list = gestureList();
    QPointer<QWidget> hadIt;
    QStringList shown;

    UserSteps steps;
    if (opener.opening == Opening::click) {
        steps.then("click the first gesture",
                   [&] { return click(*list->viewport(), list->visualRect(list->model()->index(0, 0)).center()); });
        steps.then("click the toolbar's button", [&] {
            if (QApplication::focusWidget() != list) {
                return false;
            }
            hadIt = list;
            return click(*button, button->rect().center());
        });
    } else {
        steps.then("press Space on the toolbar's button", [&] {
            button->setFocus(Qt::TabFocusReason);
            hadIt = button;
            return QApplication::focusWidget() == button && key("space");
        });
    }
    if (opener.item) {
        steps.then("choose the menu's item", [&] {
            auto *menu = qobject_cast<QMenu *>(shownOverlay());
            QAction *item = menu ? menu->findChild<QAction *>(QString::fromLatin1(opener.item)) : nullptr;
            if (!item) {
                return false;
            }
            shown.append(QStringLiteral("QMenu"));
            if (opener.opening == Opening::click) {
                return click(*menu, menu->actionGeometry(item).center());
            }
            // Down until the item is marked, then Return.
            if (menu->activeAction() == item) {
                return key("Return");
            }
            key("Down");
            return false;
        });
    }
    steps.then("press Escape", [&] {
        QWidget *open = shownOverlay();
        if (!open || (opener.item && qobject_cast<QMenu *>(open))) {
            return false;
        }
        shown.append(QString::fromLatin1(open->metaObject()->className()));
        saveScreen(QString::fromLatin1(opener.name) +
                   (opener.opening == Opening::click ? QStringLiteral("-click") : QStringLiteral("-keyboard")));
        return key("Escape");
    });
    steps.then("see it close",
               [&] { return !QApplication::activePopupWidget() && !QApplication::activeModalWidget(); });
    const std::optional<QString> stuck = steps.run();
    ASSERT_FALSE(stuck) << "could not " << qPrintable(*stuck) << "; shown: " << qPrintable(shown.join(u", "));

    EXPECT_TRUE(spinUntil([&] { return activeWindow() == window->winId(); }))
        << "_NET_ACTIVE_WINDOW is " << activeWindow().value_or(0) << ", not the main window";
    EXPECT_TRUE(spinUntil([&] { return QApplication::focusWidget() == hadIt; }))
        << "after " << qPrintable(shown.join(u" then ")) << " the keyboard is on "
        << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
    if (hadIt == list) {
        ASSERT_TRUE(key("Down"));
        EXPECT_TRUE(spinUntil([&] { return window->model().selectedGestureID() == gestures().at(1).id; }))
            << "Down goes on to the next gesture";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMenuDialogAndPicker, MainWindowFocusLiveTest, ::testing::ValuesIn([] {
                             const Opener openers[] = {
                                 {"AddActionMenu", "actions-add"},
                                 {"SidebarAddMenu", "sidebar-add-button"},
                                 {"ApplicationPicker", "sidebar-add-button", "sidebar-add-choose-application"},
                                 {"RunConfirmation", "actions-test"},
                                 {"GestureEditorSheet", "gestures-list-add"},
                             };
                             std::vector<Opener> cases;
                             for (const auto opening : {Opening::click, Opening::keyboard}) {
                                 for (Opener opener : openers) {
                                     opener.opening = opening;
                                     cases.push_back(opener);
                                 }
                             }
                             return cases;
                         }()),
                         [](const ::testing::TestParamInfo<Opener> &info) {
                             return std::string(info.param.name) +
                                    (info.param.opening == Opening::click ? "_ByClick" : "_FromTheKeyboard");
                         });

} // namespace
} // namespace sorvel::shell
