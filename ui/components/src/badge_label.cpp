/*
 * A capsule-shaped badge with an optional symbol and a caption title in one tint. The child
 * widgets draw the symbol and the text, while the badge itself paints only the capsule behind
 * them.
 */
#include "sorvel/ui/badge_label.h"

#include "sorvel/ui/app_appearance.h"
#include "sorvel/ui/styled_label.h"
#include "sorvel/ui/symbol_image.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

namespace sorvel::ui {

// The title reads m_tint, not the parameter, which has been moved from by then; this needs m_tint
// to be declared before m_title in the class.
BadgeLabel::BadgeLabel(const QString &title, std::optional<QString> systemImage, AppColor tint, QWidget *parent)
    : QWidget(parent), m_tint(std::move(tint)),
      m_title(new StyledLabel(title, TextStyle::caption, QFont::DemiBold, m_tint, this)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    row->setSpacing(spacing);
    if (systemImage) {
        // The symbol at the size of the title's capitals, as a symbol set in the same font would be.
        const int symbolSize = QFontMetrics(m_title->font()).height();
        m_symbol = new SymbolImage(*systemImage, symbolSize, m_tint, this);
        row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    }
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    // Holds the badge at its size hint, so a wider or taller layout cell does not stretch the
    // capsule.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void BadgeLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppAppearance::Colors::controlBackground.resolved(palette()));
    const QRectF capsule = rect();
    // Half the height makes both ends semicircles: a badge 20 pixels high gets a radius of 10.
    const qreal radius = capsule.height() / 2;
    painter.drawRoundedRect(capsule, radius, radius);
}

} // namespace sorvel::ui
