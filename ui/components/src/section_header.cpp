/*
 * Stacks a headline over an optional caption in one column; both labels are children of the
 * header, which deletes them.
 */
#include "sorvel/ui/section_header.h"

#include "sorvel/ui/styled_label.h"

#include <QVBoxLayout>

namespace sorvel::ui {

SectionHeader::SectionHeader(const QString &title, std::optional<QString> subtitle, QWidget *parent)
    : QWidget(parent),
      m_title(new StyledLabel(title, TextStyle::headline, QFont::DemiBold, AppColor::SystemRole::primary, this)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_title, 0, Qt::AlignLeading);
    // An absent subtitle takes no space at all, while a present but empty one still creates a
    // label.
    if (subtitle) {
        m_subtitle =
            new StyledLabel(*subtitle, TextStyle::caption, QFont::Normal, AppColor::SystemRole::secondary, this);
        // The caption wraps to the header's width.
        m_subtitle->setWordWrap(true);
        column->addWidget(m_subtitle);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace sorvel::ui
