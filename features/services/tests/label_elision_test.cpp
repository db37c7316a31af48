#include "features/services/label_elision.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace sorvel::features;

// A long name beside a button in a narrow row: the name is cut, the button keeps its place, and widening the row
// shows the whole name again.
TEST(LabelElisionTest, ALongTextIsCutToTheLabelAndWholeAgainWhenThereIsRoom) {
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *label = new QLabel(&row);
    auto *button = new QToolButton(&row);
    button->setText(QStringLiteral("+"));
    layout->addWidget(label, 1);
    layout->addWidget(button);
    const QString name = QStringLiteral("<b>Bold</b> & an application name that goes on and on and on");
    setElidedText(*label, name);
    row.resize(160, 40);
    row.show();
    QApplication::processEvents();

    EXPECT_NE(label->text(), name);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    // Shown as the name reads, not as the markup it resembles.
    EXPECT_TRUE(Qt::mightBeRichText(label->toolTip()));
    EXPECT_EQ(QTextDocumentFragment::fromHtml(label->toolTip()).toPlainText(), name);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_LE(button->geometry().right(), row.contentsRect().right());

    row.resize(1200, 40);
    QApplication::processEvents();
    EXPECT_EQ(label->text(), name);
    EXPECT_TRUE(label->toolTip().isEmpty());

    setElidedText(*label, QStringLiteral("Files"));
    EXPECT_EQ(label->text(), QStringLiteral("Files"));
    EXPECT_EQ(label->findChildren<QObject *>(QStringLiteral("label-elider")).size(), 1);
}
