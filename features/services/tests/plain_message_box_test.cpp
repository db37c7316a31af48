#include "features/services/plain_message_box.h"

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
