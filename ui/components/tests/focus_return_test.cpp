/*
 * Checks where the keyboard goes after a dialog, a menu or a separate window closes, and how a
 * list is asked for its context menu from the keyboard. The fixture gives the focus keeper a
 * callback that only records which window it wants activated, so the tests judge by that list and
 * by the window's focus widget. They wait until the opened window is active or exposed before
 * closing it, then process events, since requests may come on a later turn. One request is
 * expected when the closed window held the keyboard, and none when it did not or when something
 * else took over.
 */
#include "sorvel/ui/focus_return.h"
#include "sorvel/ui/keyboard_context_menu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace sorvel::ui {
namespace {

// A window with two fields, the keyboard on the second, and the program's one focus keeper.
struct FocusReturnTest : ::testing::Test {
    // Recording the window instead of activating it lets a test count requests: an equal list
    // means exactly one, for that window.
    FocusReturnTest() : focusReturn([this](QWindow &window) { activated.append(&window); }) {
        auto *layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        // A fatal ASSERT cannot be used in a constructor, so a window that never becomes active is
        // reported here and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        second->setFocus();
    }

    QWidget window;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    QList<QWindow *> activated;
    // Declared last, so it is built after the list its callback writes to and destroyed before
    // that list and the window.
    FocusReturn focusReturn;
};

TEST_F(FocusReturnTest, EveryWayOfClosingADialogGivesTheKeyboardBackToTheWidgetThatHadIt) {
    // A button, Escape, Return (which presses the default button) and closing the box directly, as
    // its title bar would: each ends the dialog by another path.
    const std::function<void(QMessageBox &)> closings[] = {
        [](QMessageBox &box) { box.button(QMessageBox::Cancel)->click(); },
        [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); },
        [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); },
        [](QMessageBox &box) { box.close(); },
    };
    int round = 0;
    for (const auto &close : closings) {
        activated.clear();
        QMessageBox box(QMessageBox::Question, QStringLiteral("Delete?"), QStringLiteral("Delete?"),
                        QMessageBox::Ok | QMessageBox::Cancel, &window);
        // Modality takes effect when a window is shown, so it is set before open(), which returns
        // at once and leaves the test in control.
        box.setWindowModality(Qt::WindowModal);
        box.open();
        // The box must really have had the keyboard, otherwise there would be nothing to give
        // back.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box)) << round;
        close(box);
        QCoreApplication::processEvents();
        EXPECT_FALSE(box.isVisible()) << round;
        // The list was cleared at the start of the round, so a second request for the same window
        // would fail this as well.
        EXPECT_EQ(activated, QList<QWindow *>{window.windowHandle()}) << "the window is asked for, round " << round;
        EXPECT_EQ(window.focusWidget(), second) << round;
        ++round;
    }
}

TEST_F(FocusReturnTest, AMenuThatNeverTookTheWindowsActivationAsksForNothing) {
    QMenu menu(&window);
    menu.addAction(QStringLiteral("Copy"));
    // popup() returns at once, where exec() would block. A popup receives keys while the window
    // below stays the active one, so its closing changes no activation.
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(menu.isVisible());
    menu.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(activated.isEmpty());
    EXPECT_EQ(window.focusWidget(), second);
}

// A menu hides before its item runs, and a dialog before its buttons' work: whatever that work opens, at once or on a
// later turn, keeps the keyboard, and gives it back to the window when it closes.
TEST_F(FocusReturnTest, WhatAMenusItemOrADialogsButtonOpensKeepsTheKeyboardAndGivesItBackToTheWindow) {
    enum class Opener { menuItem, dialogButton };
    enum class Later { now, queued };
    // Two openers times two timings make four rounds, each with its own menu and box, of which
    // only one is opened.
    for (const auto opener : {Opener::menuItem, Opener::dialogButton}) {
        for (const auto later : {Later::now, Later::queued}) {
            const auto round = QStringLiteral("%1 %2")
                                   .arg(opener == Opener::menuItem ? u"menu item" : u"dialog button")
                                   .arg(later == Later::now ? u"at once" : u"on the next turn")
                                   .toStdString();
            // Requests and focus from the round before must not count in this one.
            activated.clear();
            second->setFocus();
            // Empty until openPanel runs, which in the queued rounds is a turn later, and null
            // again once the panel has deleted itself.
            QPointer<QDialog> panel;
            // As the file dialogs are made: free-standing, not modal.
            const auto openPanel = [&] {
                panel = new QDialog(&window);
                panel->setAttribute(Qt::WA_DeleteOnClose);
                panel->setWindowModality(Qt::NonModal);
                panel->show();
            };
            // Shared by both openers. It captures by reference, which works for the queued call
            // because the events are processed before this round's variables go out of scope.
            const auto run = [&] {
                if (later == Later::now) {
                    openPanel();
                } else {
                    // Runs only when the event loop turns, after the menu or box has gone. In
                    // between no program window is opening, which is when a hasty request would
                    // take the keyboard.
                    QMetaObject::invokeMethod(&window, openPanel, Qt::QueuedConnection);
                }
            };
            QMenu menu(&window);
            QMessageBox box(QMessageBox::Question, QStringLiteral("Export"), QStringLiteral("Export?"),
                            QMessageBox::Ok | QMessageBox::Cancel, &window);
            if (opener == Opener::menuItem) {
                QObject::connect(menu.addAction(QStringLiteral("Export…")), &QAction::triggered, &window, run);
                menu.popup(window.mapToGlobal(QPoint(10, 10)));
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu)) << round;
                // Return triggers the highlighted item, and a menu opened by popup() at a point
                // has none highlighted by itself.
                menu.setActiveAction(menu.actions().first());
                QTest::keyClick(&menu, Qt::Key_Return);
            } else {
                box.setWindowModality(Qt::WindowModal);
                // QDialog hides itself before it emits accepted, so the panel opens when the box
                // is already gone.
                QObject::connect(&box, &QDialog::accepted, &window, run);
                box.open();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&box)) << round;
                box.button(QMessageBox::Ok)->click();
            }
            QCoreApplication::processEvents();
            // Also proves that the item or button did its work, without which the empty list below
            // would mean nothing.
            ASSERT_TRUE(panel && panel->isVisible()) << round;
            EXPECT_TRUE(activated.isEmpty()) << "nothing takes the opened panel's keyboard away, " << round;

            panel->close();
            QCoreApplication::processEvents();
            // Only now, with the last window in the chain closed, is the original window asked
            // for, and only once.
            EXPECT_EQ(activated, QList<QWindow *>{window.windowHandle()}) << round;
            EXPECT_EQ(window.focusWidget(), second) << round;
        }
    }
}

TEST_F(FocusReturnTest, ADialogClosingWhileItsWindowIsGoneAsksForNothing) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Note"), QStringLiteral("Note"), QMessageBox::Ok, &window);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The order matters: the window is hidden first, so when the box closes there is no visible
    // window to hand the keyboard to.
    window.hide();
    box.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(activated.isEmpty());
}

TEST_F(FocusReturnTest, AWindowOfItsOwnOpenedFromTheWindowGivesTheKeyboardBackWhenTheUserClosesIt) {
    // It has no parent, so the way back to the window cannot come from ownership, only from which
    // window was active before.
    QWidget settings;
    settings.show();
    settings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    settings.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(activated, QList<QWindow *>{window.windowHandle()});
    EXPECT_EQ(window.focusWidget(), second);
}

TEST_F(FocusReturnTest, AWindowClosedWhileTheUserWorksElsewhereOrThatNeverTakesTheKeyboardAsksForNothing) {
    QWidget settings;
    settings.show();
    settings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    // The keyboard has already moved back when settings closes, so its closing takes nothing from
    // the user.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settings.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(activated.isEmpty()) << "closed behind the window the user went back to";

    // The stroke's overlay shows over the active window and goes when the stroke ends.
    QWidget overlay(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    overlay.setAttribute(Qt::WA_ShowWithoutActivating);
    overlay.show();
    // Waits for exposure only: with these flags the overlay does not become active, and waiting
    // for that would time out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    overlay.hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(activated.isEmpty()) << "the overlay never had the keyboard";
}

TEST(KeyboardContextMenuTest, ShiftF10AndTheMenuKeyAskForTheMenuOfTheCurrentRowAtThatRow) {
    QListWidget list;
    for (int row = 0; row < 5; ++row) {
        list.addItem(QStringLiteral("Gesture %1").arg(row));
    }
    // With this policy the list emits customContextMenuRequested instead of handling the event
    // itself, which lets the spy read the requested position.
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    openContextMenuFromKeyboard(list);
    list.resize(200, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Neither the first row nor the last, so a position taken from a corner of the list would give
    // another row.
    list.setCurrentRow(3);
    QSignalSpy requests(&list, &QWidget::customContextMenuRequested);

    QTest::keyClick(&list, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(requests.count(), 1);
    // The signal carries a position rather than a row, so it is mapped back through indexAt, as a
    // handler of the signal would do.
    EXPECT_EQ(list.indexAt(requests.at(0).at(0).toPoint()).row(), 3);

    // What the window system sends for the Menu key, at a point of the widget rather than of the row.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), list.mapToGlobal(QPoint(1, 1)));
    // The point (1, 1) is in the list's top-left corner, far above row 3, so the row found below
    // shows that the event's own position was replaced.
    QApplication::sendEvent(&list, &menuKey);
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(list.indexAt(requests.at(1).at(0).toPoint()).row(), 3);

    QTest::keyClick(&list, Qt::Key_F10);
    EXPECT_EQ(requests.count(), 2) << "F10 alone is not the menu key";
}

} // namespace
} // namespace sorvel::ui
