/*
 * Shows a centred card for an empty screen: a symbol, a title, a message and optional actions in a
 * column. The outer widget fills the width it is offered and only positions the inner card, which
 * holds all the content.
 */
#include "sorvel/ui/empty_state_card.h"

#include "sorvel/ui/styled_label.h"
#include "sorvel/ui/symbol_image.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace sorvel::ui {

EmptyStateCard::EmptyStateCard(const QString &title, const QString &message, const QString &systemImage,
                               QWidget *actions, QWidget *parent)
    : QWidget(parent), m_card(new QWidget(this)),
      m_symbol(new SymbolImage(systemImage, symbolPixelSize, AppColor::SystemRole::secondary, m_card)),
      m_title(new StyledLabel(title, TextStyle::title3, QFont::DemiBold, AppColor::SystemRole::primary, m_card)),
      m_message(new StyledLabel(message, TextStyle::body, QFont::Normal, AppColor::SystemRole::secondary, m_card)),
      m_actions(actions) {
    setObjectName(QStringLiteral("empty-state-card"));
    // One accessible group named by its title; the symbol is decoration.
    setAccessibleName(title);
    // The message doubles as the description, so assistive technology gets both texts from the
    // card itself.
    setAccessibleDescription(message);
    m_symbol->setAccessibleName({});

    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setWordWrap(true);

    // Created without a parent: addLayout below hands it to the card's column, which then owns it.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(m_title);
    texts->addWidget(m_message);

    auto *column = new QVBoxLayout(m_card);
    column->setSpacing(16);
    column->setContentsMargins(40, 30, 40, 30);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addLayout(texts);
    // Actions may be null, and the column then ends with the message. Otherwise the card takes
    // over as their parent and deletes them with itself.
    if (m_actions) {
        m_actions->setParent(m_card);
        column->addWidget(m_actions, 0, Qt::AlignHCenter);
    }
    m_card->setMaximumWidth(maximumCardWidth);
    // Maximum makes the height hint an upper limit, so spare height stays outside the card.
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    // The card takes the width offered up to its maximum; what is left is shared equally on both sides.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // The stretch of 1000 against 1 on each side gives the card nearly all the width until it
    // reaches its maximum: of 501 pixels, each side would get about half a pixel.
    row->addWidget(m_card, 1000, Qt::AlignVCenter);
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace sorvel::ui
