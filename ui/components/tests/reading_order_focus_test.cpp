#include "sorvel/ui/reading_order_focus.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sorvel::ui {
namespace {

// Two columns whose controls were made in another order than they stand in: a title line with a tall title and two
// small buttons beside it, a list, and a line of two buttons at the foot; placed by hand, as a layout would.
struct TwoColumns {
    TwoColumns() {
        window.resize(600, 400);
        for (int index = 0; index < 2; ++index) {
            auto *column = new QWidget(&window);
            column->setGeometry(index * 300, 0, 300, 400);
            columns.append(column);
        }
        QWidget *left = columns.at(0);
        footRight = place(new QPushButton(QStringLiteral("Cancel"), left), QRect(200, 360, 80, 28));
        list = place(new QListWidget(left), QRect(10, 60, 280, 280));
        footLeft = place(new QPushButton(QStringLiteral("Clear"), left), QRect(10, 360, 80, 28));
        place(new QLabel(QStringLiteral("Gestures"), left), QRect(10, 6, 150, 40));
        add = place(new QToolButton(left), QRect(260, 16, 24, 24));
        importButton = place(new QToolButton(left), QRect(230, 14, 24, 24));
        for (auto *button : {add, importButton}) {
            button->setFocusPolicy(Qt::TabFocus);
        }
        hidden = place(new QPushButton(QStringLiteral("Hidden"), left), QRect(10, 345, 80, 10));
        hidden->hide();
        disabled = place(new QPushButton(QStringLiteral("Off"), left), QRect(100, 360, 80, 28));
        disabled->setEnabled(false);
        rightList = place(new QListWidget(columns.at(1)), QRect(10, 10, 280, 380));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    template <typename Widget> Widget *place(Widget *widget, const QRect &area) {
        widget->setGeometry(area);
        return widget;
    }

    QWidget window;
    QList<QWidget *> columns;
    QWidget *list = nullptr;
    QWidget *footLeft = nullptr;
    QWidget *footRight = nullptr;
    QWidget *add = nullptr;
    QWidget *importButton = nullptr;
    QWidget *hidden = nullptr;
    QWidget *disabled = nullptr;
    QWidget *rightList = nullptr;
};

TEST(ReadingOrderFocus, ColumnAfterColumnTopToBottomAndEachLineLeftToRight) {
    TwoColumns shown;
    // A sheet a pane opened is a window of its own: its controls are no stops of the columns.
    QDialog sheet(shown.columns.at(0));
    new QPushButton(QStringLiteral("Add"), &sheet);
    sheet.show();
    EXPECT_EQ(tabStopsInReadingOrder(shown.columns),
              (QList<QWidget *>{shown.importButton, shown.add, shown.list, shown.footLeft, shown.footRight,
                                shown.rightList}));
}

TEST(ReadingOrderFocus, TabAndShiftTabWalkTheStopsRoundAndLeaveAFocusElsewhereAlone) {
    TwoColumns shown;
    shown.footRight->setFocus();
    EXPECT_TRUE(moveFocusInReadingOrder(shown.columns, true));
    EXPECT_EQ(QApplication::focusWidget(), shown.rightList);
    EXPECT_TRUE(moveFocusInReadingOrder(shown.columns, true));
    EXPECT_EQ(QApplication::focusWidget(), shown.importButton) << "round from the last to the first";
    EXPECT_TRUE(moveFocusInReadingOrder(shown.columns, false));
    EXPECT_EQ(QApplication::focusWidget(), shown.rightList);

    auto *outside = new QPushButton(&shown.window);
    outside->show();
    outside->setFocus();
    EXPECT_FALSE(moveFocusInReadingOrder(shown.columns, true));
    EXPECT_EQ(QApplication::focusWidget(), outside);
}

} // namespace
} // namespace sorvel::ui
