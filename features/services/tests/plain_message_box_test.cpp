#include "features/services/plain_message_box.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>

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
