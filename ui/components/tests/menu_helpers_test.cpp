/*
 * Checks two window helpers: one wraps a menu row's content in an item with vertical padding, the
 * other marks the window around a given widget and lets that mark be queried. The mark is set
 * through the content, so it must also reach a window the content moves into afterwards.
 */
#include "sorvel/ui/context_menu_item_style.h"
#include "sorvel/ui/window_menu_exclusion.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace sorvel::ui {
namespace {

TEST(ContextMenuItemStyle, AddsTwoPixelsAboveAndBelowAndTakesTheOfferedWidth) {
    auto *content = new QLabel(QStringLiteral("Copy"));
    content->setFixedSize(60, 16);
    // The content's 16 pixels plus 2 above and 2 below give the 20 expected here.
    std::unique_ptr<QWidget> item(contextMenuItemStyle(content));
    EXPECT_EQ(item->sizeHint().height(), 20);

    item->resize(240, item->sizeHint().height());
    // A hidden widget's layout may still be pending, so the item is shown before the content's
    // position is read.
    item->show();
    EXPECT_EQ(item->width(), 240);
    EXPECT_EQ(content->geometry(), QRect(0, 2, 60, 16));
}

TEST(WindowMenuExclusion, MarksTheWindowThatHostsTheContentNowAndLater) {
    QWidget first;
    auto *content = new QLabel(QStringLiteral("Settings"), &first);
    EXPECT_FALSE(isExcludedFromWindowMenu(&first));
    excludeFromWindowMenu(content);
    EXPECT_TRUE(isExcludedFromWindowMenu(&first));
    EXPECT_TRUE(isExcludedFromWindowMenu(content));

    QWidget second;
    auto *layout = new QVBoxLayout(&second);
    // Adding to this layout reparents the label from the first window to the second.
    layout->addWidget(content);
    second.show();
    EXPECT_TRUE(isExcludedFromWindowMenu(&second));

    QWidget unrelated;
    EXPECT_FALSE(isExcludedFromWindowMenu(&unrelated));
    EXPECT_FALSE(isExcludedFromWindowMenu(nullptr));
}

} // namespace
} // namespace sorvel::ui
