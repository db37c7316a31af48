#include "features/services/plain_message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <gtest/gtest.h>

using namespace sorvel::features;

TEST(PlainMessageBoxTest, NeitherTextIsReadAsMarkup) {
    QMessageBox box;
    const QString title = QStringLiteral("<b>Import failed</b>");
    const QString message = QStringLiteral("<a href=\"file:///etc/passwd\">/home/me/<i>gestures</i>.sorvel</a>");
    setPlainMessageBoxTexts(box, title, message);
    EXPECT_EQ(box.text(), title);
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    EXPECT_EQ(box.informativeText(), message);
    auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_FALSE(informative->openExternalLinks());
}

// The box sizes itself after its main text; a word-wrapped informative label would otherwise be given only the
// width of its longest word on the desktop.
TEST(PlainMessageBoxTest, ShortLinesOfTheInformativeTextAreNotWrappedInsideANarrowBox) {
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    setPlainMessageBoxTexts(box, QStringLiteral("Done"), QStringLiteral("Applications added: 1.\nGestures added: 4."));
    auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    const QFontMetrics metrics(informative->font());
    EXPECT_GE(informative->minimumWidth(), metrics.horizontalAdvance(QStringLiteral("Applications added: 1.")));
}

TEST(PlainMessageBoxTest, AVeryLongLineStillWrapsAtAReadableWidth) {
    QMessageBox box;
    setPlainMessageBoxTexts(box, QStringLiteral("Failed"), QStringLiteral("word ").repeated(200));
    auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_LE(informative->minimumWidth(), 440);
}

// At twice the scale a screen has half as many points; the box cannot be wider than its screen, so a text it was
// asked to keep on one line would be cut off on the right. Run at scale 1 and again at scale 2.
TEST(PlainMessageBoxTest, TheInformativeTextFitsInsideTheBoxOnTheScreenItIsShownOn) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Import Failed"), QString(), QMessageBox::NoButton);
    setPlainMessageBoxTexts(
        box, QStringLiteral("Import Failed"),
        QStringLiteral("The gestures could not be imported: The file is not a Sorvel gestures file."));
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.show();
    QApplication::processEvents();

    auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    ASSERT_LE(box.width(), box.screen()->availableGeometry().width());
    const QRect shown(informative->mapTo(&box, QPoint(0, 0)), informative->size());
    EXPECT_LE(shown.right(), box.rect().right()) << "the text ends inside the box";
    EXPECT_GE(informative->height(), informative->heightForWidth(informative->width())) << "every line is shown";
}
