#include "sorvel/ui/cramped_scroll_area.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace sorvel::ui {
namespace {

// A window holding three columns that need 900 by 440 units, as the main window does.
struct ColumnsWindow {
    ColumnsWindow() {
        content = new QWidget;
        content->setMinimumSize(900, 440);
        auto *columns = new QHBoxLayout(content);
        for (int column = 0; column < 3; ++column) {
            auto *pane = new QPushButton(content);
            pane->setMinimumWidth(200);
            columns->addWidget(pane);
            panes.append(pane);
        }
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        area = new CrampedScrollArea(content, &window);
        layout->addWidget(area);
    }

    QWidget window;
    QWidget *content = nullptr;
    QList<QPushButton *> panes;
    CrampedScrollArea *area = nullptr;
};

TEST(CrampedScrollArea, AsksForTheContentsMinimumWhereThereIsRoom) {
    ColumnsWindow columns;
    EXPECT_EQ(columns.area->minimumSizeHint(), QSize(900, 440));
    EXPECT_EQ(columns.window.minimumSizeHint(), QSize(900, 440));
    columns.window.resize(1000, 600);
    columns.window.show();
    QApplication::processEvents();
    EXPECT_EQ(columns.content->size(), columns.area->viewport()->size()) << "the content fills a roomy window";
    EXPECT_FALSE(columns.area->horizontalScrollBar()->isVisible());
}

TEST(CrampedScrollArea, ScrollsTheContentOfAWindowSmallerThanItsMinimum) {
    ColumnsWindow columns;
    // What fitting the window onto a monitor 640 units wide does.
    columns.window.setMinimumSize(620, 440);
    columns.window.resize(620, 480);
    columns.window.show();
    QApplication::processEvents();
    EXPECT_EQ(columns.window.width(), 620);
    EXPECT_EQ(columns.content->width(), 900) << "the columns keep their width instead of being cut";
    EXPECT_TRUE(columns.area->horizontalScrollBar()->isVisible());
    EXPECT_EQ(columns.area->horizontalScrollBar()->maximum(), 900 - columns.area->viewport()->width());

    // A keyboard user tabbing into the last column sees it, and back in the first column sees that again.
    columns.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&columns.window));
    columns.panes.last()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(columns.area->horizontalScrollBar()->value(), columns.area->horizontalScrollBar()->maximum());
    columns.panes.first()->setFocus(Qt::BacktabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(columns.area->horizontalScrollBar()->value(), 0);
}

// A click on what takes no focus (a title, a toolbar's button) leaves the keyboard where it was; Tab never stops on
// the area itself.
TEST(CrampedScrollArea, ClicksOnWhatTakesNoFocusLeaveTheFocusWhereItWas) {
    QWidget window;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *title = new QLabel(QStringLiteral("Gestures"), content);
    auto *toolButton = new QToolButton(content);
    toolButton->setText(QStringLiteral("Run"));
    // As the panes' toolbars set theirs: reached by Tab, not taken by a click.
    toolButton->setFocusPolicy(Qt::TabFocus);
    auto *list = new QListWidget(content);
    list->addItems({QStringLiteral("Back"), QStringLiteral("Forward")});
    column->addWidget(title);
    column->addWidget(toolButton);
    column->addWidget(list);
    auto *layout = new QVBoxLayout(&window);
    auto *area = new CrampedScrollArea(content, &window);
    layout->addWidget(area);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(list->hasFocus());

    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), list) << "a click on the title";
    QTest::mouseClick(toolButton, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), list) << "a click on a tool button";
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(content->width() - 2, 2));
    EXPECT_EQ(QApplication::focusWidget(), list) << "a click on the space beside the controls";

    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), area) << "Tab never stops on the area, step " << step;
    }
}

} // namespace
} // namespace sorvel::ui
