/*
 * Posts two notices to a board and watches the banner built on it: the later notice takes the
 * earlier one's place, and pressing the dismiss button hides the banner and empties the board as
 * well.
 */
#include "sorvel/ui/notice_banner.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace sorvel;

// Where the desktop shows no notifications, the main window's banner says it instead, as plain text, until dismissed.
TEST(NoticeBanner, ShowsTheLastNoticeAsPlainTextUntilDismissed) {
    ui::NoticeBoard board;
    ui::NoticeBanner banner(board, std::make_shared<KeyStringLookup>());
    auto *dismiss = banner.findChild<QPushButton *>(QStringLiteral("notice-banner-dismiss"));
    ASSERT_NE(dismiss, nullptr);
    EXPECT_TRUE(banner.isHidden());

    // The tags in this title would turn bold in a rich-text label, which is why the label's format
    // is checked below.
    board.post({QStringLiteral("Gesture “<b>Back</b>”: Lock Screen did not run"), QStringLiteral("No locker.")});
    board.post({QStringLiteral("Gesture “Up”: Suspend did not run"), QStringLiteral("systemd refused.")});
    // Title and detail are joined by a line break.
    EXPECT_EQ(banner.text(), QStringLiteral("Gesture “Up”: Suspend did not run\nsystemd refused."));
    auto *label = banner.findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);

    dismiss->click();
    EXPECT_TRUE(banner.isHidden());
    EXPECT_FALSE(board.notice());
}
