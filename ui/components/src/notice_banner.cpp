/*
 * The board holds at most one notice and tells its observers when that changes. The banner redraws
 * itself from the board, and its button only asks the board to dismiss, so hiding follows from the
 * notification.
 */
#include "sorvel/ui/notice_banner.h"

#include "sorvel/ui/banner_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace sorvel::ui {

void NoticeBoard::post(Notice notice) {
    m_notice = std::move(notice);
    m_observers.notify();
}

void NoticeBoard::dismiss() {
    // With nothing posted there is no change to report, so nobody is notified.
    if (m_notice) {
        m_notice.reset();
        m_observers.notify();
    }
}

NoticeBanner::NoticeBanner(NoticeBoard &board, std::shared_ptr<const StringLookup> strings, QWidget *parent)
    : QFrame(parent), m_board(board) {
    setObjectName(QStringLiteral("notice-banner"));
    const auto parts =
        buildBannerStrip(*this, strings->string(QStringLiteral("storage.banner.dismiss"), QStringLiteral("Shared")));
    m_label = parts.label;
    auto *dismiss = parts.dismiss;
    dismiss->setObjectName(QStringLiteral("notice-banner-dismiss"));
    connect(dismiss, &QPushButton::clicked, this, [this] { m_board.dismiss(); });

    m_observation = m_board.observe([this] { refresh(); });
    // Shows a notice posted before the banner existed; an empty board hides the banner.
    refresh();
}

QString NoticeBanner::text() const {
    // isHidden reads the banner's own flag, so the text is reported even while the window around
    // it is not shown.
    return isHidden() ? QString() : m_label->text();
}

void NoticeBanner::refresh() {
    const auto &notice = m_board.notice();
    m_label->setText(notice ? notice->summary + QLatin1Char('\n') + notice->body : QString());
    setVisible(notice.has_value());
}

} // namespace sorvel::ui
