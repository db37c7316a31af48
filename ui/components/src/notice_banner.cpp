#include "sorvel/ui/notice_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace sorvel::ui {

void NoticeBoard::post(Notice notice) {
    m_notice = std::move(notice);
    m_observers.notify();
}

void NoticeBoard::dismiss() {
    if (m_notice) {
        m_notice.reset();
        m_observers.notify();
    }
}

NoticeBanner::NoticeBanner(NoticeBoard &board, std::shared_ptr<const StringLookup> strings, QWidget *parent)
    : QFrame(parent), m_board(board) {
    setObjectName(QStringLiteral("notice-banner"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
    colours.setColor(QPalette::WindowText, QColor(0x5C, 0x40, 0x00));
    setPalette(colours);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    // Gesture names and reasons come from the user and the system: shown as written, never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_label, 1);
    auto *dismiss =
        new QPushButton(strings->string(QStringLiteral("storage.banner.dismiss"), QStringLiteral("Shared")), this);
    dismiss->setObjectName(QStringLiteral("notice-banner-dismiss"));
    layout->addWidget(dismiss, 0, Qt::AlignTop);
    connect(dismiss, &QPushButton::clicked, this, [this] { m_board.dismiss(); });

    m_observation = m_board.observe([this] { refresh(); });
    refresh();
}

QString NoticeBanner::text() const {
    return isHidden() ? QString() : m_label->text();
}

void NoticeBanner::refresh() {
    const auto &notice = m_board.notice();
    m_label->setText(notice ? notice->summary + QLatin1Char('\n') + notice->body : QString());
    setVisible(notice.has_value());
}

} // namespace sorvel::ui
