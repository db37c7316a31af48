/*
 * Puts a symbol in a narrow column beside a title stacked over a subtitle, all three owned by the
 * row as child widgets.
 */
#include "sorvel/ui/settings_info_row.h"

#include "sorvel/ui/styled_label.h"
#include "sorvel/ui/symbol_image.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace sorvel::ui {

SettingsInfoRow::SettingsInfoRow(const QString &title, const QString &subtitle, const QString &systemImage,
                                 QWidget *parent)
    : QWidget(parent), m_symbol(new SymbolImage(systemImage, symbolPixelSize, AppColor::SystemRole::secondary, this)),
      m_title(new StyledLabel(title, TextStyle::subheadline, QFont::DemiBold, AppColor::SystemRole::primary, this)),
      m_subtitle(new StyledLabel(subtitle, TextStyle::caption, QFont::Normal, AppColor::SystemRole::secondary, this)) {
    // A fixed column makes the texts of rows below each other start at the same place, whatever
    // the symbol's width.
    m_symbol->setFixedWidth(symbolColumnWidth);
    // The title and subtitle carry the words, so the symbol announces none.
    m_symbol->setAccessibleName({});
    m_title->setWordWrap(true);
    m_subtitle->setWordWrap(true);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    // Stretch 1 gives the spare width to the texts; addLayout also takes ownership of their
    // layout.
    row->addLayout(texts, 1);
}

} // namespace sorvel::ui
