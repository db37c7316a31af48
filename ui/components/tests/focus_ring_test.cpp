/*
 * Checks that a list shows a focus ring while it has the keyboard and loses it again, in the
 * application's palette and in a dark one. RingedList builds a window with a list covered by row
 * widgets and a field to move the focus to. The test moves the focus from field to list and back,
 * and at each stop compares the ring's state with a pixel grabbed from the list's top edge.
 */
#include "sorvel/ui/focus_ring.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace sorvel::ui {
namespace {

QPalette darkPalette() {
    QPalette palette;
    // setColor without a group sets the active, inactive and disabled colours alike, so the scheme
    // holds whether or not the window is active.
    palette.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xd0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// A list whose rows are widgets of their own, as the sidebar's are, above a field that takes the focus away.
struct RingedList {
    explicit RingedList(const QPalette &palette) {
        window.setPalette(palette);
        auto *layout = new QVBoxLayout(&window);
        list = new QListWidget(&window);
        // Without a frame the rows reach the list's outer edge, and the sampled pixel holds no
        // frame colour.
        list->setFrameShape(QFrame::NoFrame);
        for (const auto *name : {"Global", "Firefox"}) {
            auto *item = new QListWidgetItem(list);
            auto *row = new QWidget;
            // An opaque row hides whatever the list paints beneath it, so a ring drawn by the list
            // itself would not be seen.
            row->setAutoFillBackground(true);
            row->setMinimumHeight(30);
            item->setSizeHint(QSize(200, 30));
            list->setItemWidget(item, row);
            row->setAccessibleName(QString::fromLatin1(name));
        }
        ring = FocusRing::attach(*list);
        field = new QLineEdit(&window);
        layout->addWidget(list);
        layout->addWidget(field);
        window.resize(260, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The list's top-left corner row of pixels, where a row widget covers the list.
    QColor edge() {
        // Grabbing the list includes its child widgets, so the row and anything lying above it are
        // in the picture.
        const QImage picture = list->grab().toImage();
        return picture.pixelColor(picture.width() / 2, 0);
    }

    QWidget window;
    QListWidget *list = nullptr;
    QLineEdit *field = nullptr;
    FocusRing *ring = nullptr;
};

TEST(FocusRing, ShowsAroundTheListWhileItHasTheFocusAboveItsRowWidgetsInEitherScheme) {
    for (const QPalette &palette : {QApplication::palette(), darkPalette()}) {
        RingedList shown(palette);
        shown.field->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(shown.ring->isShowing());
        // Taken with the focus elsewhere, as the reference for both the change and the return to
        // it.
        const QColor without = shown.edge();

        shown.list->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(shown.ring->isShowing());
        const QColor with = shown.edge();
        const QColor accent = palette.color(QPalette::Active, QPalette::Highlight);
        EXPECT_NE(with, without);
        // The differences of the three channels are added up, which leaves room for blending.
        // Against the dark accent (47, 111, 208), an edge of (57, 121, 218) is 30 away and passes,
        // while the dark base (30, 30, 30) is 276 away.
        EXPECT_LT(std::abs(with.red() - accent.red()) + std::abs(with.green() - accent.green()) +
                      std::abs(with.blue() - accent.blue()),
                  40)
            << "the edge is drawn in the accent colour: " << with.name().toStdString();

        shown.field->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(shown.ring->isShowing());
        // Exactly the earlier colour, so no trace of the ring is left behind.
        EXPECT_EQ(shown.edge(), without);
    }
}

} // namespace
} // namespace sorvel::ui
