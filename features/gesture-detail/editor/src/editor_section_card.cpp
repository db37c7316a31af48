/*
 * Builds a titled card from a header with an optional symbol, the caller's content widget, and a
 * divider with a footnote label, all laid on a card surface. The style picks the colour of the
 * surface and of the footnote text. Divider and label are built even when there is no footnote;
 * setFootnote then shows or hides the two together, so a footnote can come and go without
 * rebuilding the card.
 */
#include "features/gesture_detail/editor_section_card.h"

#include "sorvel/ui/app_appearance.h"
#include "sorvel/ui/card_surface.h"
#include "sorvel/ui/styled_label.h"
#include "sorvel/ui/symbol_image.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace sorvel::features {

namespace {

ui::AppColor surfaceBackground(EditorSectionCardStyle style) {
    if (style == EditorSectionCardStyle::warning) {
        return ui::AppColor(QColor::fromRgbF(1, 0, 0, ui::AppAppearance::Palette::warningSurfaceOpacity));
    }
    return ui::AppAppearance::Colors::controlBackground;
}

} // namespace

EditorDivider::EditorDivider(QWidget *parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The separator colour is resolved against the widget's palette at each paint, so a repaint after
// a palette change picks up the new colour.
void EditorDivider::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), ui::AppAppearance::Colors::separator.resolved(palette()));
}

EditorSectionCard::EditorSectionCard(const QString &title, std::optional<QString> systemImage,
                                     std::optional<QString> footnote, EditorSectionCardStyle style, QWidget *content,
                                     QWidget *parent)
    : QWidget(parent), m_style(style), m_content(content) {
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    if (systemImage) {
        auto *symbol = new ui::SymbolImage(*systemImage, 15, ui::AppColor::SystemRole::primary);
        m_symbol = symbol;
        header->addWidget(symbol);
    }
    m_title = new ui::StyledLabel(title, ui::TextStyle::headline, QFont::DemiBold, ui::AppColor::SystemRole::primary);
    header->addWidget(m_title);
    header->addStretch();
    column->addLayout(header);

    // The layout makes the content a child of the card, which from here on deletes it with itself.
    column->addWidget(content);

    auto *divider = new EditorDivider;
    divider->setObjectName(QStringLiteral("editor-section-card-divider"));
    m_divider = divider;
    column->addWidget(divider);
    const auto footnoteColor =
        style == EditorSectionCardStyle::warning
            ? ui::AppColor(QColor::fromRgbF(1, 0, 0, ui::AppAppearance::Palette::warningTextOpacity))
            : ui::AppColor(ui::AppColor::SystemRole::secondary);
    m_footnoteLabel = new ui::StyledLabel(QString(), ui::TextStyle::caption, QFont::Normal, footnoteColor);
    // It may name a gesture, whose name is shown as written, never read as markup.
    m_footnoteLabel->setTextFormat(Qt::PlainText);
    m_footnoteLabel->setWordWrap(true);
    column->addWidget(m_footnoteLabel);

    m_surface = new ui::CardSurface(surfaceBackground(style), 0.12, inner);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_surface);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Has to come after the divider and the label exist, since setFootnote dereferences both.
    setFootnote(std::move(footnote));
}

// Only nullopt hides the footnote: an empty string counts as present and leaves the divider
// visible above a blank label.
void EditorSectionCard::setFootnote(const std::optional<QString> &footnote) {
    m_footnote = footnote;
    m_divider->setVisible(footnote.has_value());
    m_footnoteLabel->setVisible(footnote.has_value());
    m_footnoteLabel->setText(footnote.value_or(QString()));
}

} // namespace sorvel::features
